#pragma once
// The content of `statusgo`: everyone whom the player has made friends with, ten places to a page in the
// order of their numbers. It offers a visit to the best of them and opens the collection. It changes no
// progress.

#include "prize/collection.h"
#include "razo/travel_map.h"
#include "widgets/pager.h"

namespace marovelle {

class StatusList : public Dialog {
public:
    StatusList(Place place, Travel travel);

private:
    class Entry;
    class VisitConfirm;

    void updatenpcs(int page);
    void offerVisit(int npc);
    void visit();

    Travel travel_;
    int pagenum = 1;
    int npcpick = 1;
    Family<Entry> npcx;
    Pager& pager_;
    Button& giftsbt;
    Panel<VisitConfirm>& travelgo;
    Panel<Collection>& collectiongo;
};

}  // namespace marovelle
