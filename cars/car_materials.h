// Colours of the car pieces, one row per paint (PAINT_RED, PAINT_BLUE,
// PAINT_SHADOW), set as the front faces' ambient and diffuse colour. In the
// shadow pass every piece is the shadow colour.
#pragma once

#include "gfx/gl_api.h"

using PaintMaterial = GLfloat[3][4];

constexpr PaintMaterial CAR_BODY_MATERIAL = {
    {0.8f, 0, 0.1f, 0}, {0.1f, 0, 0.8f, 0}, {0, 0, 0, 0.8f}};
constexpr PaintMaterial CAR_DARK_MATERIAL = {
    {0.02f, 0.02f, 0.02f, 0}, {0.02f, 0.02f, 0.02f, 0}, {0, 0, 0, 0.8f}};
// The single-seater's cream deck, and its helmet: yellow on the red car,
// green on the blue one.
constexpr PaintMaterial PRIMARY_DECK_MATERIAL = {{1, 1, 0.6f, 0}, {1, 1, 0.6f, 0}, {0, 0, 0, 0.8f}};
constexpr PaintMaterial PRIMARY_HELMET_MATERIAL = {
    {0.8f, 0.8f, 0, 0}, {0, 0.8f, 0, 0}, {0, 0, 0, 0.8f}};
// The coupe's windows.
constexpr PaintMaterial ALTERNATE_GLASS_MATERIAL = {
    {0.8f, 0.8f, 0.8f, 0}, {0.8f, 0.8f, 0.8f, 0}, {0, 0, 0, 0.8f}};

inline void set_car_material(const PaintMaterial& material, int paint) {
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, material[paint]);
}
