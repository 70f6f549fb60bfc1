/*
 * Gives the globals declared extern in the header their single definition.
 */
#include "core/shell_globals.h"

PathText homeDir;
PathText searchPath;
uint8_t promptColour;
CommandText commandText;
