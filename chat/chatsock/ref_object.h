// The reference count every object of the component carries, and a holder
// that keeps one reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace chatsock {

class RefObject {
public:
    RefObject() = default;
    RefObject(const RefObject&) = delete;
    RefObject& operator=(const RefObject&) = delete;

    uint32_t AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() {
        const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefObject() = default;

private:
    std::atomic<uint32_t> refs_{1};
};

// Holds one reference: Adopt takes over the caller's, Retain adds one.
template <class T>
class Ref {
public:
    Ref() = default;
    static Ref Adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    static Ref Retain(T* p) {
        if (p) p->AddRef();
        return Adopt(p);
    }
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref() {
        if (p_) p_->Release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

}  // namespace chatsock
