#pragma once
/// The listeners of a widget, told in reverse order of registration, the
/// newest first. A listener may remove itself while it is being told.
/// Message thread only.

#include <juce_core/juce_core.h>

template <class Listener>
class OvListeners {
public:
    void add(Listener* l) { list.addIfNotAlreadyThere(l); }
    void remove(Listener* l) { list.removeFirstMatchingValue(l); }

    template <class Call>
    void call(Call&& tell) {
        for (int i = list.size(); --i >= 0;) {
            if (i < list.size()) {
                tell(*list.getUnchecked(i));
            }
        }
    }

private:
    juce::Array<Listener*> list;
};
