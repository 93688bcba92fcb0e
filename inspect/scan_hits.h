#pragma once

#include "disk/drive_state.h"

class PartitionWindow;
class QListWidget;

// Shows the hits of a search list (its lines as the scan writes them, each
// line's bytes under Qt::UserRole) as ticks on the partition window's band,
// as they are added; a cleared list clears them.
void followScanHits(QListWidget& hits, const DriveState& drive, PartitionWindow& window);
