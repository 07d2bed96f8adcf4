#pragma once

#include "shell/mainwindow/MainFrm.h"

#include <QIcon>

class TDomainClass;
class TInfoObjectClass;

// What the main window's units share: MainFrm.cpp holds the window, MainFrmMenus.cpp builds its
// commands, menus, toolbar, tray icon and navigation-bar panels.

// The shared small picture at the index; an empty icon before the shared images exist.
QIcon SmallImage(int AIndex);
// The options dialog registered with RegisterOptionsDialog; empty when none.
TOptionsDialogProc &OptionsDialog();
