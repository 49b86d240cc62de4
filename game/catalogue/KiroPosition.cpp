/*
 * Stores a dot's display number and its two points exactly as given.
 */
#include "game/catalogue/KiroPosition.h"

KiroPosition::KiroPosition(int dispNumber, const stage::Point& dotPosition,
                           const stage::Point& numberPosition)
    : dispNumber_(dispNumber), dotPosition_(dotPosition), numberPosition_(numberPosition) {}
