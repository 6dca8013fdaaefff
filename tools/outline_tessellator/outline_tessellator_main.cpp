// dravelle-outline-tessellator: splits every outline the car models split,
// with GLU's tessellator exactly as the desktop build does at run time, and
// writes the triangles as a C++ table for the builds that have no GLU (the GL
// 1.1 layer, the browser). The outline tables stay the source of truth; the
// build runs this tool whenever they change.
#include <cstdio>
#include <string>
#include <vector>

#include "cars/alternate_car_tables.h"
#include "cars/outline_tessellation.h"
#include "cars/primary_car_tables.h"
#include "tools/output/output_file.h"

namespace {

struct Outline {
    const char* name;
    std::vector<ShadedVertex> outline;  // as the tessellator takes it
    Vertex across;
};

template <int N>
Outline shaded(const char* name, const ShadedVertex (&outline)[N], Vertex across) {
    return {name, std::vector<ShadedVertex>(outline, outline + N), across};
}

template <int N>
Outline flat(const char* name, const Vertex (&outline)[N], Vertex normal, Vertex across) {
    std::vector<ShadedVertex> vertices;
    for (const Vertex& v : outline) {
        vertices.push_back({v, normal});
    }
    return {name, vertices, across};
}

// Every outline the models hand to tessellate_outline, with the same view.
std::vector<Outline> outlines() {
    return {
        shaded("side skin", SIDE_SKIN, PLAN_VIEW),
        shaded("nose top", NOSE_TOP, PLAN_VIEW),
        shaded("side pod face", SIDE_POD_FACE, SIDE_VIEW),
        shaded("nose side", NOSE_SIDE, SIDE_VIEW),
        shaded("deck", DECK, PLAN_VIEW),
        shaded("flank", FLANK, SIDE_VIEW),
        flat("rear deck", REAR_DECK, REAR_DECK_NORMAL, PLAN_VIEW),
        flat("bonnet", BONNET, BONNET_NORMAL, PLAN_VIEW),
        flat("tail corner", TAIL_CORNER, TAIL_CORNER_NORMAL, plane_normal(TAIL_CORNER)),
    };
}

// Hexadecimal floats: the table holds the tessellator's numbers bit for bit.
void put_vertex(std::FILE* out, const Vertex& v) {
    std::fprintf(out, "{%af, %af, %af}", static_cast<double>(v.x), static_cast<double>(v.y),
                 static_cast<double>(v.z));
}

void put_shaded(std::FILE* out, const char* array, int index,
                const std::vector<ShadedVertex>& vertices) {
    std::fprintf(out, "constexpr ShadedVertex %s_%d[] = {\n", array, index);
    for (const ShadedVertex& v : vertices) {
        std::fputs("    {", out);
        put_vertex(out, v.position);
        std::fputs(", ", out);
        put_vertex(out, v.normal);
        std::fputs("},\n", out);
    }
    std::fputs("};\n", out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argc > 0 ? argv[0] : "outline_tessellator");
        return 2;
    }
    // Written aside and renamed into place, so a failed run leaves no table
    // that a later build would take for finished.
    const std::string path = argv[1];
    OutputFile output;
    std::string error;
    if (!output.open(path, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], path.c_str(), error.c_str());
        return 1;
    }
    std::FILE* out = output.stream();
    std::fputs(
        "// Written by the build (tools/outline_tessellator) from the car models'\n"
        "// outline tables: GLU's triangles for each outline. Do not edit.\n",
        out);
    const std::vector<Outline> all = outlines();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Outline& o = all[i];
        const std::vector<ShadedVertex> triangles =
            tessellate_outline(o.outline.data(), static_cast<int>(o.outline.size()), o.across);
        if (triangles.empty() || triangles.size() % 3 != 0) {
            std::fprintf(stderr, "%s: the %s outline gives no whole triangles\n", argv[0], o.name);
            return 1;
        }
        put_shaded(out, "OUTLINE", static_cast<int>(i), o.outline);
        put_shaded(out, "TRIANGLES", static_cast<int>(i), triangles);
    }
    std::fputs("constexpr SplitOutline GENERATED_SPLIT_OUTLINES[] = {\n", out);
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::fprintf(out, "    {\"%s\", ", all[i].name);
        put_vertex(out, all[i].across);
        std::fprintf(out,
                     ", OUTLINE_%zu, sizeof OUTLINE_%zu / sizeof OUTLINE_%zu[0], TRIANGLES_%zu,"
                     " sizeof TRIANGLES_%zu / sizeof TRIANGLES_%zu[0]},\n",
                     i, i, i, i, i, i);
    }
    std::fputs("};\n", out);
    if (!output.commit(error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
