#pragma once
/// The stream format of the restoration container, with the product it
/// serves. Contexts of different products but the same format are equal: the
/// product never changes within one processor.

#include "container/OvfxContext.h"

/// The product that publishes the click module's switch as its bypass: its
/// latency counts the click and crackle stages whenever their own switches
/// are on, also while the module is switched off.
inline constexpr int kPellagoProductId = 57;

class OvRestContext : public OvfxContext {
public:
    int productId = 0;
};
