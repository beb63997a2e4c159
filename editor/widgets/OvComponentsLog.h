#pragma once
/// The log tag of the widget library: every widget logs under this one name.

inline constexpr char kOvComponentsTag[] = "OvComponents.cpp";
