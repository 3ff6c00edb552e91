// What Save Map writes into a file that may already hold something: a web page keeps every byte
// but its map (and the image that uses it), a page without a map is never overwritten, and
// anything else is replaced whole.
#pragma once

#include "model/mapmarkup.h"

#include <QByteArray>
#include <optional>

enum class TSaveAction {
    Create,       // no file yet: the markup is written
    ReplaceWhole, // a map file, or a file with no HTML in it: replaced by the markup
    UpdateInPage, // a web page holding a map: that map, and its image, replaced in place
    Refuse,       // a web page without a map, or whose map cannot be found exactly: left alone
};

struct TSavePlan {
    TSaveAction Action = TSaveAction::Create;
    QByteArray Text;      // what the file will hold (not for Refuse)
    QByteArray PageMap;   // UpdateInPage: the name of the page's map that is replaced
    bool PageHasMaps = false; // Refuse: the page has a map, but its place could not be told
};

// `existing` is the file's content, if there is a file. A file of the map's own always has the
// image element, when there is a picture. In a page, the map named as `map` is replaced, or
// else the one Open Map would read; the image element that uses it is replaced when `map` asks
// for one (and written before the map when no image uses it). The markup takes the page's line
// ends.
TSavePlan PlanMapSave(const std::optional<QByteArray> &existing, const TMapValues &map);
