// What a screen reader hears of the map: each hotspot, the handle of the selected one, and the
// picture, named in words through Qt's accessibility interfaces.
#pragma once

#include <QString>

class THotSpot;

// "Area 3, rectangle 10,20,60,50, link a.html, alt Door": its place in the markup (from 1),
// shape, coordinates, and what it says.
QString HotSpotDescription(const THotSpot &spot, int place);

// Installs the interfaces, once a process.
void InstallAccessibility();
