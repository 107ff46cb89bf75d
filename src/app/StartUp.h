#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

class TDiagramForm;

// The program's start, as main runs it and as a test can run it.

namespace app {

// Settings shared by every window, made once before the first one opens: broken pipes as write
// errors rather than the end of the program, the program's name (the title of error boxes that
// have no window) and the name of its desktop entry, and the Hungarian texts of the standard
// dialogs.
void SetUpApplication();

// Creates and shows the main window, and gives the program its icon, which every window of it
// shows from then on (the main window's is handed to the window system once). When the command line
// (the program's name first, each argument's bytes as the system hands them over) names a picture
// file, the first one named is loaded as a file chosen with "Kép betöltés..." is, with the same
// error box when it cannot be loaded; the open dialog then starts from it. A name that is no text
// in the system's encoding is loaded by its bytes.
std::unique_ptr<TDiagramForm> OpenMainWindow(const QList<QByteArray>& arguments);

} // namespace app
