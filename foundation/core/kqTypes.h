#pragma once

// Sort direction of a column; the values are stored with grid layouts.
enum TSortDirection : int
{
    sdNone = 0,
    sdAscending = 1,
    sdDescending = 2
};
