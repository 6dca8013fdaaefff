// The grandstand's written-out faces against the outlines they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "render/grandstand_geometry.h"

namespace {

// Coordinates in thirds are written out to three or four decimals, so comparisons need room for
// the rounding.
constexpr float TOLERANCE = 1e-3f;

struct YZ {
    float y, z;
};

// The bench rows' fronts and undersides, and each strut's outline relative to
// them: (b, f + 1), (b, f + 1.1), (b - 2.4, f + 1.7667), (b - 2.5, f + 1.6667).
struct RowFoot {
    float front_z, underside_y;
};
// In the same order as GRANDSTAND_ROWS, lowest row first, because the tests pair the two tables by
// index. From row to row the front moves back by about 2.6667 and the underside rises by 3.5.
constexpr RowFoot ROW_FEET[] = {{-9.5f, -14.5f},  {-6.8333f, -11}, {-4.1666f, -7.5f}, {-1.5f, -4},
                                {1.1666f, -0.5f}, {3.8333f, 3},    {6.5f, 6.5f}};

// Row 1, with f = -9.5 and b = -14.5, gives (-14.5, -8.5), (-14.5, -8.4), (-16.9, -7.7333) and
// (-17, -7.8333). The lowest corner has to stay last, because
// StrutsFollowTheirRowsAndReachTheRowBelow takes the strut's foot from index 3.
std::vector<YZ> strut_outline(const RowFoot& row) {
    const float f = row.front_z, b = row.underside_y;
    return {{b, f + 1}, {b, f + 1.1f}, {b - 2.4f, f + 1.7667f}, {b - 2.5f, f + 1.6667f}};
}

Vertex minus(const Vertex& a, const Vertex& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// Serves three checks: a normal with itself gives its squared length, an edge with a normal gives
// 0 when they are perpendicular, and the sign against a vector from the centre tells outwards from
// inwards.
float dot(const Vertex& a, const Vertex& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Every corner of `face` lies in the plane x = `x` and the corners are, in
// some order, exactly `outline`.
::testing::AssertionResult is_side(const Face& face, float x, const std::vector<YZ>& outline) {
    // An outline corner is used up once a face corner has matched it. With four face corners and
    // the four-point outlines passed here, a face that names one corner twice and leaves another
    // out therefore fails.
    std::vector<bool> matched(outline.size(), false);
    for (const Vertex& v : face.corners) {
        if (std::fabs(v.x - x) > TOLERANCE) {
            return ::testing::AssertionFailure() << "corner off the plane x = " << x;
        }
        bool found = false;
        for (std::size_t k = 0; k < outline.size(); ++k) {
            if (!matched[k] && std::fabs(v.y - outline[k].y) < TOLERANCE &&
                std::fabs(v.z - outline[k].z) < TOLERANCE) {
                matched[k] = found = true;
                break;
            }
        }
        if (!found) {
            return ::testing::AssertionFailure()
                   << "corner (" << v.y << ", " << v.z << ") is not on the outline";
        }
    }
    return ::testing::AssertionSuccess();
}

// Every corner of the `count` faces lies on one of the prism's two sides,
// x = `x_from` or x = `x_to`, at a corner of `outline`.
::testing::AssertionResult on_prism(const Face* faces, int count, float x_from, float x_to,
                                    const std::vector<YZ>& outline) {
    // Looser than is_side: corners may come in any number and combination, which suits the faces
    // that join the two sides. The face number in a failure counts from the pointer passed in, not
    // from the start of the table.
    for (int f = 0; f < count; ++f) {
        for (const Vertex& v : faces[f].corners) {
            const bool on_side =
                std::fabs(v.x - x_from) < TOLERANCE || std::fabs(v.x - x_to) < TOLERANCE;
            const bool on_outline = std::any_of(outline.begin(), outline.end(), [&](const YZ& c) {
                return std::fabs(v.y - c.y) < TOLERANCE && std::fabs(v.z - c.z) < TOLERANCE;
            });
            if (!on_side || !on_outline) {
                return ::testing::AssertionFailure() << "face " << f << " has a corner at (" << v.x
                                                     << ", " << v.y << ", " << v.z << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A convex piece written out as consecutive faces.
struct Piece {
    // Points into the face table and copies nothing. The faces of a piece must be neighbours
    // there, as count is all that marks where it ends.
    const char* name;
    const Face* faces;
    std::size_t count;
};

// N comes from the array itself and must be a multiple of per_piece, or the last piece would reach
// past the table. The 56 strut faces in fours make 14 pieces.
template <std::size_t N>
std::vector<Piece> pieces_of(const char* name, const Face (&faces)[N], std::size_t per_piece) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < N; i += per_piece) {
        pieces.push_back({name, faces + i, per_piece});
    }
    return pieces;
}

// The centre of a piece is the mean of its faces' corners. For a convex piece it lies on the inner
// side of every face, which gives a reference for outwards without trusting the order of the
// corners. It also works for the back posts with three faces: their sides average z = 9 and their
// front lies at 8.5, so the centre is at about 8.83, behind the front.
TEST(GrandstandGeometry, EveryFaceIsFlatWithAUnitOutwardNormal) {
    std::vector<Piece> pieces = pieces_of("strut", ROW_STRUT_FACES, 4);
    for (const auto& list :
         {pieces_of("beam", BEAM_FACES, 4), pieces_of("front post", FRONT_POST_FACES, 4),
          pieces_of("back post", BACK_POST_FACES, 3)}) {
        pieces.insert(pieces.end(), list.begin(), list.end());
    }
    for (const Piece& piece : pieces) {
        Vertex centre{0, 0, 0};
        for (std::size_t f = 0; f < piece.count; ++f) {
            for (const Vertex& v : piece.faces[f].corners) {
                // Each corner adds its equal share, 1/16 in a piece of four faces and 1/12 in one
                // of three. Corners shared by several faces count once for each.
                centre = {centre.x + v.x / (4 * piece.count), centre.y + v.y / (4 * piece.count),
                          centre.z + v.z / (4 * piece.count)};
            }
        }
        for (std::size_t f = 0; f < piece.count; ++f) {
            SCOPED_TRACE(testing::Message() << piece.name << " face " << f);
            const Face& face = piece.faces[f];
            // This is the squared length, which is 1 exactly when the length is 1.
            EXPECT_NEAR(dot(face.normal, face.normal), 1, 1e-3);
            for (int k = 0; k < 4; ++k) {
                // The index wraps, so the fourth edge runs from corner 3 back to corner 0. If all
                // four edges are perpendicular to the normal, the corners share one plane.
                const Vertex edge = minus(face.corners[(k + 1) % 4], face.corners[k]);
                // Dividing by the length turns the product into the cosine of the angle, so a
                // strut's 0.1 edge and a beam's long one are held to the same tolerance.
                const float length = std::sqrt(dot(edge, edge));
                EXPECT_NEAR(dot(edge, face.normal) / length, 0, 1e-3) << "edge " << k;
            }
            // One corner is enough here, since the edge checks cover whether the others lie in the
            // same plane.
            EXPECT_GT(dot(minus(face.corners[0], centre), face.normal), 0) << "points inwards";
        }
    }
}

// These corners are written out by hand rather than taken from strut_outline, so a mistake in that
// formula cannot hide a matching one in the table. Each strut takes four faces, its two sides
// first: 0 and 1 for the strut at positive x, 4 and 5 for its twin.
TEST(GrandstandGeometry, RowOneStrutsHaveTheirListedCorners) {
    const std::vector<YZ> corners = {
        {-14.5f, -8.5f}, {-14.5f, -8.4f}, {-16.9f, -7.7333f}, {-17, -7.8333f}};
    EXPECT_TRUE(is_side(ROW_STRUT_FACES[0], 3.333f, corners));
    EXPECT_TRUE(is_side(ROW_STRUT_FACES[1], 3.666f, corners));
    EXPECT_TRUE(is_side(ROW_STRUT_FACES[4], -3.666f, corners));
    EXPECT_TRUE(is_side(ROW_STRUT_FACES[5], -3.333f, corners));
}

// Under every row, in row order, two struts whose sides follow the row's
// front and underside; each reaches down to the top of the row below.
TEST(GrandstandGeometry, StrutsFollowTheirRowsAndReachTheRowBelow) {
    constexpr float STRUT_X[2][2] = {{3.333f, 3.666f}, {-3.666f, -3.333f}};
    // Seven rows of two struts with four faces make 56. It has to be an assertion that stops the
    // test, because the indices below rely on it.
    ASSERT_EQ(std::size(ROW_STRUT_FACES), std::size(ROW_FEET) * 2 * 4);
    for (std::size_t row = 0; row < std::size(ROW_FEET); ++row) {
        const auto outline = strut_outline(ROW_FEET[row]);
        for (int strut = 0; strut < 2; ++strut) {
            SCOPED_TRACE(testing::Message() << "row " << row + 1 << " strut " << strut);
            // Row index 2 with strut 1 starts at (2 * 2 + 1) * 4 = 20 and owns faces 20 to 23.
            const Face* faces = &ROW_STRUT_FACES[(row * 2 + strut) * 4];
            EXPECT_TRUE(is_side(faces[0], STRUT_X[strut][0], outline));
            EXPECT_TRUE(is_side(faces[1], STRUT_X[strut][1], outline));
            EXPECT_TRUE(on_prism(faces, 4, STRUT_X[strut][0], STRUT_X[strut][1], outline));
        }
        const float foot = outline[3].y;
        // The first row has nothing below it but the floor at -17. For row 2 the foot is -11 - 2.5
        // = -13.5, the top of row 1.
        const float below = row == 0 ? -17 : GRANDSTAND_ROWS[row - 1].y_to;
        EXPECT_NEAR(foot, below, TOLERANCE) << "row " << row + 1;
    }
}

TEST(GrandstandGeometry, BeamsRiseFromTheFloorToTheBackEdge) {
    // The beam is 2 deep in z where it meets the floor and 2 high in y where it ends at the back
    // edge, z = 9.5.
    const std::vector<YZ> outline = {{-17, -7.8333f}, {-17, -5.8333f}, {4, 9.5f}, {6, 9.5f}};
    EXPECT_TRUE(is_side(BEAM_FACES[0], 3, outline));
    EXPECT_TRUE(is_side(BEAM_FACES[1], 4, outline));
    EXPECT_TRUE(is_side(BEAM_FACES[4], -4, outline));
    EXPECT_TRUE(is_side(BEAM_FACES[5], -3, outline));
    EXPECT_TRUE(on_prism(&BEAM_FACES[0], 4, 3, 4, outline));
    EXPECT_TRUE(on_prism(&BEAM_FACES[4], 4, -4, -3, outline));
}

TEST(GrandstandGeometry, BackPostsEndUnderTheBeam) {
    // The top slants from y = 2.5 at the front to y = 4 at the back, where it meets the beam's
    // lower back corner (4, 9.5).
    const std::vector<YZ> side = {{-17, 8.5f}, {-17, 9.5f}, {4, 9.5f}, {2.5f, 8.5f}};
    constexpr float POST_X[2][2] = {{3, 4}, {-4, -3}};
    for (int post = 0; post < 2; ++post) {
        SCOPED_TRACE(testing::Message() << "post " << post);
        // Back posts have three faces, not four, so the second post begins at face 3.
        const Face* faces = &BACK_POST_FACES[post * 3];
        EXPECT_TRUE(is_side(faces[0], POST_X[post][0], side));
        EXPECT_TRUE(is_side(faces[1], POST_X[post][1], side));
        // The front face is a plain rectangle up to y = 4, higher than the sides' 2.5 at that z.
        // Its top corners are thus not on the side outline, and on_prism would reject them.
        for (const Vertex& v : faces[2].corners) {
            EXPECT_NEAR(v.z, 8.5f, TOLERANCE);
            EXPECT_TRUE(std::fabs(v.x - POST_X[post][0]) < TOLERANCE ||
                        std::fabs(v.x - POST_X[post][1]) < TOLERANCE);
            EXPECT_TRUE(std::fabs(v.y + 17) < TOLERANCE || std::fabs(v.y - 4) < TOLERANCE);
        }
    }
}

TEST(GrandstandGeometry, FrontPostsStandOnTheFirstRowAndTopTheStand) {
    constexpr float POST_X[2][2] = {{5.25f, 5.5f}, {-5.5f, -5.25f}};
    // The post's foot is at y = -13.5, within the depth of row 1, which runs from z = -9.5 to
    // -6.5. The last check of this test ties that height to the top of the row in GRANDSTAND_ROWS.
    const std::vector<YZ> outline = {{-13.5f, -7.5f}, {-13.5f, -7.25f}, {20, -7.25f}, {20, -7.5f}};
    for (int post = 0; post < 2; ++post) {
        SCOPED_TRACE(testing::Message() << "post " << post);
        EXPECT_TRUE(is_side(FRONT_POST_FACES[post * 4], POST_X[post][0], outline));
        EXPECT_TRUE(is_side(FRONT_POST_FACES[post * 4 + 1], POST_X[post][1], outline));
        EXPECT_TRUE(
            on_prism(&FRONT_POST_FACES[post * 4], 4, POST_X[post][0], POST_X[post][1], outline));
    }
    EXPECT_NEAR(GRANDSTAND_ROWS[0].y_to, -13.5f, TOLERANCE);
}

// The rows step up 3.5 and each overlaps the one below by a third in z; the
// whole stand spans x -6 to 6, y -17 to 20, z -9.5 to 9.5.
TEST(GrandstandGeometry, RowsStepUpAndTheStandFillsItsBounds) {
    for (std::size_t row = 0; row < std::size(GRANDSTAND_ROWS); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row + 1);
        const Box& b = GRANDSTAND_ROWS[row];
        EXPECT_NEAR(b.x_to - b.x_from, 12, TOLERANCE);
        EXPECT_NEAR(b.y_to - b.y_from, 1, TOLERANCE);
        EXPECT_NEAR(b.z_to - b.z_from, 3, TOLERANCE);
        EXPECT_NEAR(b.y_from, ROW_FEET[row].underside_y, TOLERANCE);
        EXPECT_NEAR(b.z_from, ROW_FEET[row].front_z, TOLERANCE);
        if (row > 0) {
            const Box& under = GRANDSTAND_ROWS[row - 1];
            // Between rows 1 and 2 the gap is -11 - (-13.5) = 2.5, and the overlap below is -6.5 -
            // (-6.8333) = 0.3333.
            EXPECT_NEAR(b.y_from - under.y_to, 2.5f, TOLERANCE);
            EXPECT_NEAR(under.z_to - b.z_from, 0.3333f, TOLERANCE);
        }
    }

    // The bounds start inside out, so the first corner passed to widen replaces both.
    Vertex low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    auto widen = [&](const Vertex& v) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    };
    for (const Box& b : GRANDSTAND_ROWS) {
        // Two opposite corners are enough, because the sides of a Box are parallel to the axes.
        widen({b.x_from, b.y_from, b.z_from});
        widen({b.x_to, b.y_to, b.z_to});
    }
    for (const auto& list :
         {pieces_of("strut", ROW_STRUT_FACES, 4), pieces_of("beam", BEAM_FACES, 4),
          pieces_of("front post", FRONT_POST_FACES, 4),
          pieces_of("back post", BACK_POST_FACES, 3)}) {
        for (const Piece& piece : list) {
            for (std::size_t f = 0; f < piece.count; ++f) {
                for (const Vertex& v : piece.faces[f].corners) {
                    widen(v);
                }
            }
        }
    }
    // Different parts set the limits: the rows give both x limits, struts, beams and back posts
    // reach the floor at -17, the front posts rise to 20, and z runs from the front of row 1 to
    // the back of row 7 at 6.5 + 3.
    EXPECT_NEAR(low.x, -6, TOLERANCE);
    EXPECT_NEAR(high.x, 6, TOLERANCE);
    EXPECT_NEAR(low.y, -17, TOLERANCE);
    EXPECT_NEAR(high.y, 20, TOLERANCE);
    EXPECT_NEAR(low.z, -9.5f, TOLERANCE);
    EXPECT_NEAR(high.z, 9.5f, TOLERANCE);
}

}  // namespace
