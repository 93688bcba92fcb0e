#pragma once

#include "disk/drive_state.h"

class PartitionWindow;
class ResultListBox;

// Shows the hits of the search's list (its lines as the scan writes them) as
// ticks on the partition window's band, as they are added; a cleared list
// clears them. Each line is read once, when its row is added.
void followScanHits(ResultListBox& hits, const DriveState& drive, PartitionWindow& window);
