#pragma once

// The share of a run one of several processes converts when each of them plans the whole list:
// the file at list position i (from 0) is this share's when i % count == index. Taking every
// count-th file rather than a block keeps the shares even when the list runs from small files to
// large ones.
struct JobShare {
    int index = 0;  // from 0
    int count = 1;

    bool Takes(int position) const { return position % count == index; }
};
