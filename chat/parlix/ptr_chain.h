// A doubly linked list of untyped items with a cursor for walking it. The
// list never frees its items. A walk that removes entries uses the item
// RemoveAtCursor returns, so that no entry is skipped:
//   for (void* it = c.First(); it;) it = remove ? c.RemoveAtCursor() : c.Next();
#pragma once

#include <cstddef>

class PtrChain {
public:
    struct Node {
        Node* previous;
        Node* next;
        void* item;
    };

    // Forgets every node without freeing it (the start state).
    void Clear();
    // Frees every node.
    void FreeAll();
    // The cursor goes to the head; its item, or null for an empty list.
    void* First();
    // The cursor advances; its item, or null at the end.
    void* Next();
    // Appends at the tail; false when no node could be allocated.
    bool Append(void* item);
    // The node holding item (the cursor goes there), or null.
    Node* Find(void* item);
    // Removes the node at the cursor, which goes to the following node, or to
    // the preceding one when the tail was removed. Returns the following
    // node's item: null when the tail was removed.
    void* RemoveAtCursor();
    // Find, then remove; false when item is not in the list.
    bool Remove(void* item);
    // Removes the head; its item, or null for an empty list.
    void* PopHead();
    size_t Count() const { return count_; }

private:
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    Node* cursor_ = nullptr;
    size_t count_ = 0;
};
