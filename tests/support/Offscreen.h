#pragma once

// Widget programs (tests, benchmarks) that find no display and no platform chosen run on Qt's
// offscreen platform. CTest's test discovery, for one, starts the test programs without the test
// environment. Call before the QApplication is made.
void UseOffscreenWithoutDisplay();
