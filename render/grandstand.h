// One small grandstand in its own model frame; the scenery places two.
#pragma once

// Nonzero `shadow` draws it in SHADOW_MATERIAL.
void draw_grandstand(int shadow);
