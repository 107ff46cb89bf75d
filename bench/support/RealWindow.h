#pragma once

#include <QString>

class TDiagramForm;

// Shows the window and returns once its first frame is on the X server: a pixel of the white
// picture view read back from the server (see WaitForFrame).
void ShowAndWaitForFirstFrame(TDiagramForm& window);

// Loads the file into the window through its real open dialog, as a user who types the name would.
void LoadThroughDialog(TDiagramForm& window, const QString& path);
