#pragma once

#include "disk/drive_state.h"

class PartitionWindow;
class ResultListBox;

// Shows the hits of the search's list as ticks on the partition window's
// band, as they are added; a cleared list clears them. Each row's hit is read
// once, by its numbers, when the row is added; a note names no hit.
void followScanHits(ResultListBox& hits, const DriveState& drive, PartitionWindow& window);
