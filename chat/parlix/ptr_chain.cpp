/*
 * A doubly linked list of untyped pointers with one built-in cursor. First, Next and Find move the
 * cursor, and removal acts on it or adjusts it, so nested walks over one chain disturb each other.
 * The chain owns its nodes but not the items.
 */
#include "chat/parlix/ptr_chain.h"

#include <new>

// Forgets the nodes without deleting them; FreeAll deletes them first.
void PtrChain::Clear() {
    head_ = tail_ = cursor_ = nullptr;
    count_ = 0;
}

void PtrChain::FreeAll() {
    for (Node* n = head_; n != nullptr;) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    Clear();
}

void* PtrChain::First() {
    cursor_ = head_;
    return cursor_ ? cursor_->item : nullptr;
}

void* PtrChain::Next() {
    if (cursor_ != nullptr) cursor_ = cursor_->next;
    return cursor_ ? cursor_->item : nullptr;
}

bool PtrChain::Append(void* item) {
    Node* n = new (std::nothrow) Node{tail_, nullptr, item};
    if (n == nullptr) return false;
    if (tail_ != nullptr) {
        tail_->next = n;
    } else {
        head_ = n;
        cursor_ = n;
    }
    tail_ = n;
    ++count_;
    return true;
}

PtrChain::Node* PtrChain::Find(void* item) {
    for (Node* n = head_; n != nullptr; n = n->next) {
        if (n->item == item) {
            cursor_ = n;
            return n;
        }
    }
    return nullptr;
}

// Returns the item after the removed one, or null at the tail, where the cursor steps back
// instead. In A, B, C with the cursor on B, the call returns C; calling again removes C and
// returns null, with the cursor on A.
void* PtrChain::RemoveAtCursor() {
    Node* n = cursor_;
    if (n == nullptr) return nullptr;
    if (n->previous)
        n->previous->next = n->next;
    else
        head_ = n->next;
    if (n->next)
        n->next->previous = n->previous;
    else
        tail_ = n->previous;
    cursor_ = n->next ? n->next : n->previous;
    void* following = n->next ? n->next->item : nullptr;
    delete n;
    --count_;
    return following;
}

// Removes just the first match, so a duplicate stays, and leaves the cursor beside the removed
// node.
bool PtrChain::Remove(void* item) {
    if (Find(item) == nullptr) return false;
    RemoveAtCursor();
    return true;
}

void* PtrChain::PopHead() {
    Node* n = head_;
    if (n == nullptr) return nullptr;
    void* item = n->item;
    head_ = n->next;
    if (head_)
        head_->previous = nullptr;
    else
        tail_ = nullptr;
    // A cursor on the removed node would dangle, so it moves to the new head; elsewhere it keeps
    // its place.
    if (cursor_ == n) cursor_ = head_;
    delete n;
    --count_;
    return item;
}
