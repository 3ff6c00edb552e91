// What Save Map writes into a file that may already hold something: in a web page, or a map
// file, it changes only what the user changed; a page without a map is never overwritten, and
// a file of plain text is replaced whole.
#pragma once

#include "model/mapmarkup.h"

#include <QByteArray>
#include <optional>

enum class TSaveAction {
    Create,       // no file yet: the markup is written
    ReplaceWhole, // a file of plain text without a byte order mark: replaced by the markup
    UpdateInPage, // a web page or map file holding a map: that map, and the images using it, edited in place
    Refuse,       // a web page without a map, or in an encoding Save Map cannot write: left alone
};

enum class TRefusal { None, NoMap, Encoding };

struct TSavePlan {
    TSaveAction Action = TSaveAction::Create;
    QByteArray Text;        // what the file will hold (not for Refuse)
    QByteArray PageMap;     // UpdateInPage: the name of the page's map that is updated
    TRefusal Why = TRefusal::None;
    QByteArray Encoding;    // the page's encoding, by name
};

// `existing` is the file's content, if there is a file. A file of the map's own always has the
// image element, when there is a picture.
//
// In a page, the map `map` was opened from (map.PageName), else the one named as `map`, else
// the one Open Map would read, is updated in place: areas whose values are as the page has them
// keep their bytes, changed ones are rewritten (keeping their other attributes), removed ones
// go, and new ones follow the map's last area in the page's line ends and indentation. On a
// rename, the map's name (and its id where it was the name) and every image's usemap follow.
// When `map` asks for its image, the image that uses the map gets a changed src, width and
// height (those it has), or a new image goes just before the map. Everything else keeps its
// bytes; text goes in in the page's encoding.
TSavePlan PlanMapSave(const std::optional<QByteArray> &existing, const TMapValues &map);
