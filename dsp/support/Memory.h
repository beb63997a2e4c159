#pragma once
/// Allocation of all engine state through one process-wide hook table. Every
/// stage module, event FIFO, parameter array and preset record comes from here,
/// so that a host with its own heap could route all of it in one place. Nothing
/// in the product installs hooks: by default everything is the process heap.
///
/// Allocation happens at creation on a control thread, never on the audio thread.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

using MemAllocHook = void* (*)(size_t size);
using MemFreeHook = void (*)(void* p);

struct MemHooks {
    MemAllocHook alloc = nullptr;    ///< tried first; the heap when null
    MemAllocHook fallback = nullptr; ///< tried when the first allocation gave null
    MemFreeHook free = nullptr;      ///< the heap's free when null
};

/// Replaces the hook table. Call before the first allocation, or with nothing
/// allocated through the old hooks still alive; the table is not locked.
void MemSetHooks(const MemHooks& hooks);

/// The allocate hook or the heap; the fallback hook when that gives null.
/// Returns null when everything failed.
void* MemAlloc(size_t size);
/// As `MemAlloc`, zero-filled when not null.
void* MemCalloc(size_t size);
/// Ignores null.
void MemFree(void* p);

/// Constructs a T in zeroed memory from `MemCalloc`; null when allocation fails.
template <class T, class... Args>
T* MemNew(Args&&... args) {
    void* p = MemCalloc(sizeof(T));
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

/// Destroys and frees an object from `MemNew`. Ignores null.
template <class T>
void MemDelete(T* p) {
    if (p) {
        p->~T();
        MemFree(p);
    }
}

/// A base for the classes that callers make with `new` and take back with
/// `delete` through a base pointer (the effect container and its contexts):
/// their objects come from `MemAlloc` too, and a `new` whose allocation fails
/// gives null instead of throwing.
struct MemObject {
    static void* operator new(size_t size) noexcept { return MemAlloc(size); }
    static void operator delete(void* p) noexcept { MemFree(p); }
};

/// A zeroed array of plain values from `MemCalloc` that frees itself: the one
/// buffer type of the engine. Move-only; empty (null) when allocation failed.
template <class T>
class MemArray {
    static_assert(std::is_trivially_copyable_v<T>, "MemArray holds plain values");

public:
    MemArray() = default;
    explicit MemArray(size_t count)
        // T may be a pointer to a structure: the pointer's size is the one meant.
        // NOLINTNEXTLINE(bugprone-sizeof-expression)
        : data_(count ? static_cast<T*>(MemCalloc(count * sizeof(T))) : nullptr), size_(data_ ? count : 0) {}
    MemArray(MemArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    MemArray& operator=(MemArray&& other) noexcept {
        if (this != &other) {
            MemFree(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    MemArray(const MemArray&) = delete;
    MemArray& operator=(const MemArray&) = delete;
    ~MemArray() { MemFree(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

    /// Sets every element to zero.
    void clear() {
        if (data_) {
            std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
        }
    }
    /// Frees the memory; the array becomes empty.
    void release() { *this = MemArray(); }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

/// A deleter that calls a module's own free function, for `MemHandle`.
template <auto FreeFn>
struct MemFreeWith {
    template <class T>
    void operator()(T* p) const {
        FreeFn(p);
    }
};

/// The one handle type of the engine: owns a module created by its Create
/// function and releases it with its Free function.
template <class T, auto FreeFn>
using MemHandle = std::unique_ptr<T, MemFreeWith<FreeFn>>;
