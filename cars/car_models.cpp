#include "cars/car_models.h"

PrimaryCarModel primary_model;
AlternateCarModel alternate_model;
