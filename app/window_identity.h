// What a desktop knows the windows by: their class (WM_CLASS, which a
// taskbar matches with the desktop entry's StartupWMClass) and the
// program's icon (_NET_WM_ICON). freeglut sets neither.
#pragma once

// The class both windows carry: the instance name and the class name.
constexpr char WINDOW_INSTANCE_NAME[] = "dravelle";
constexpr char WINDOW_CLASS_NAME[] = "Dravelle";

// Sets both on the driver window and the main window. Call once they exist.
void name_windows();
