#pragma once
// The content of `collectiongo`: every prize by its stars, and a closer look at any that has been won. It
// changes nothing. The prize machine and the town's status list both host it.

#include "prize/item_grid.h"
#include "widgets/dialog.h"

namespace marovelle {

class Collection : public Dialog {
public:
    explicit Collection(Place place);

private:
    class Preview;

    void updatecollection(int page);
    void opengiftgo(int tile);

    Shape& backshow;
    ItemGrid& grid_;
    Family<Button> starbt;
    Button& rightbt;
    Clip& previewgo;
    Ref<Preview> preview_;
};

}  // namespace marovelle
