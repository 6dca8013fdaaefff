// The records every geometry table is written in (the scene's and the cars'):
// one vertex per entry, listed in drawing order. Plain data without GL, so the
// tables can be checked without a display.
#pragma once

struct Vertex {
    float x, y, z;
};

struct TexCoord {
    float s, t;
};

// A flat, convex four-cornered face with its one normal.
struct Face {
    Vertex normal;
    Vertex corners[4];
};

// A vertex with its own normal.
struct ShadedVertex {
    Vertex position;
    Vertex normal;
};

// A vertex with texture coordinates, position first.
struct TexturedVertex {
    Vertex position;
    float s, t;
};

struct TexturedCorner {
    TexCoord tex;
    Vertex at;
};

struct TexturedFace {
    Vertex normal;
    TexturedCorner corners[4];
};

// A corner of a board whose height is set by the caller: t = 0 lies on the
// board's lower edge, t = 1 on its upper edge, so the picture always spans the
// whole board.
struct BoardCorner {
    TexCoord tex;
    float x, z;
};

struct BoardFace {
    Vertex normal;
    BoardCorner corners[4];
};

struct Line {
    Vertex from, to;
};

// An axis-aligned box, drawn as its six faces with outward normals.
struct Box {
    float x_from, x_to;
    float y_from, y_to;
    float z_from, z_to;
};
