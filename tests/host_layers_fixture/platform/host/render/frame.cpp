// A frame that reads the emulator: an arrow that never runs.
#include "platform/host/emulation/filter.h"
