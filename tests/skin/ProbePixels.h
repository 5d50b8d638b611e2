// The probe skin in the menu tests: loaded once per test program, and the
// element, frame and slice a pixel's colour names.
#pragma once

#include <string>

#include "ProbeSkinColours.h"
#include "WinSkinData.h"

inline TSkinData& ProbeData()
{
    static TSkinData* data = [] {
        auto* d = new TSkinData(nullptr);
        d->LoadFromFile(PROBE_PACKAGE);
        return d;
    }();
    return *data;
}

// "MenuItem 4 centre"; "key" for the key colour, "-" for a colour no
// element has.
inline std::string Probe(unsigned colour)
{
    static const char* const slices[] = {"centre", "top", "bottom", "left", "right", "corner"};
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
    if (hit.Id == 0)
        return colour == ProbeSkin::KeyColour ? "key" : "-";
    return std::string(ProbeSkin::Elements[hit.Id - 1].Section) + " " + std::to_string(hit.Frame) + " " +
           slices[hit.Slice];
}
