#pragma once

// The page the open file wants shown at opening: its kind (a TWorkPageKind value) and the type id
// of its information type (MinInt when the file names no known type).
void GetFileStartPage(int &AKind, int &AInfoTypeID);
