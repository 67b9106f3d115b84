#pragma once
// Designed sizes are in twips; the screen has 15 twips to a pixel.

constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}
