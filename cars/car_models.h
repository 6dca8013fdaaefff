// The two car models. One global instance of each; both cars are drawn by the
// instance in use, so their wheels always show the same roll.
#pragma once

class PrimaryCarModel {
public:
    float wheel_spin = 0;  // degrees
};

class AlternateCarModel {
public:
    float wheel_spin = 0;  // degrees
};

extern PrimaryCarModel primary_model;
extern AlternateCarModel alternate_model;
