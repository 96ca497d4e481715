// The content shipped in assets/: the slime sheet mesh, the built-in catalog and the
// materials and textures of the built-in slimes, loaded the way the app loads them.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "tests/common/EngineTest.h"

namespace {

using engine::Vector3;

// Vertices per side of the grid: 51 * 51 = 2601 vertices and 50 * 50 cells of two triangles each,
// which gives the 5000 triangles expected below.
constexpr int kSide = 51;

class BuiltinContentTest : public testing_support::EngineTest {
 protected:
  // Reports problems with non-fatal checks, because the fatal ones cannot be used in a function
  // that returns a value. A missing catalog gives a null value, which the caller's is_object check
  // then stops on.
  nlohmann::json Catalog() {
    auto text = engine().resources().Load<engine::TextAsset>("Android_resource_v2");
    if (!text) {
      ADD_FAILURE() << "no built-in catalog";
      return {};
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text->text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "built-in catalog is not valid JSON";
    return j;
  }

  // Checks that the slime's built-in material loads and shows a loadable texture.
  void ExpectBuiltinMaterial(const std::string& metaId) {
    // The fatal checks below leave this helper but not the calling test, so one bad slime does not
    // hide the next; the trace tells which id failed.
    SCOPED_TRACE(metaId);
    auto mat = engine().resources().Load<engine::Material>("Materials/" + metaId + "/" + metaId);
    ASSERT_NE(mat, nullptr);
    auto tex = mat->GetTexture("_MainTex");
    ASSERT_NE(tex, nullptr) << "main texture " << mat->texturePaths["_MainTex"] << " does not load";
    EXPECT_EQ(tex->width(), 256);
    EXPECT_EQ(tex->height(), 256);
    // Alpha may be below 1 for a translucent slime, but 0 would make it invisible.
    EXPECT_GT(mat->color.a, 0.0f);
    EXPECT_LE(mat->color.a, 1.0f);
  }
};

TEST_F(BuiltinContentTest, SlimeMeshIsTheFaceUpRoundSheet) {
  auto mesh = engine().resources().Load<engine::Mesh>("Meshes/slime");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertexCount(), kSide * kSide);
  ASSERT_EQ(mesh->subMeshCount(), 1);
  ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
  ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
  const std::vector<int>& tris = mesh->GetTriangles(0);
  ASSERT_EQ(tris.size(), size_t(5000 * 3));

  // Vertices are stored row by row, so the centre is row 25, column 25: 25 * 51 + 25 = 1300.
  EXPECT_EQ(mesh->vertices[1300], Vector3(0, 0, 0));
  EXPECT_NEAR(mesh->normals[1300].y, 1.0f, 1e-6f);

  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      int i = r * kSide + c;
      const Vector3& v = mesh->vertices[i];
      SCOPED_TRACE("vertex " + std::to_string(i));
      // The grid mapped onto the disc of radius 5; planar uv.
      float u = (c - 25) / 25.0f, w = (r - 25) / 25.0f;
      // The square is bent into a disc. The middle of an edge, u = 1 and w = 0, gives x = 5 and z
      // = 0; the corner u = w = -1 gives x = z = -5 * sqrt(0.5), about -3.54, which is again 5
      // from the centre.
      ASSERT_NEAR(v.x, 5 * u * std::sqrt(1 - w * w / 2), 1e-5f);
      ASSERT_NEAR(v.z, 5 * w * std::sqrt(1 - u * u / 2), 1e-5f);
      // Maps -5..5 to 0..1, seen from above, so the height of a vertex has no effect on its
      // texture position.
      ASSERT_NEAR(mesh->uv[i].x, v.x / 10 + 0.5f, 1e-5f);
      ASSERT_NEAR(mesh->uv[i].y, v.z / 10 + 0.5f, 1e-5f);
      // Flat in the middle, rounding down toward the rim only.
      float radius = std::sqrt(v.x * v.x + v.z * v.z);
      ASSERT_LE(radius, 5.0f + 1e-5f);
      // Exact equality is intended here: up to radius 4.2 the sheet has no slope at all, and only
      // the outer 0.8 may drop, to -0.6 at most.
      if (radius <= 4.2f) {
        ASSERT_EQ(v.y, 0.0f);
      }
      ASSERT_LE(v.y, 0.0f);
      ASSERT_GE(v.y, -0.6f - 1e-6f);
      ASSERT_NEAR(engine::Magnitude(mesh->normals[i]), 1.0f, 1e-4f);
    }
  EXPECT_NEAR(mesh->vertices[0].y, -0.6f, 1e-6f);   // a grid corner lies on the rim
  EXPECT_NEAR(mesh->vertices[25].y, -0.6f, 1e-6f);  // middle of the front edge
  // Index 25 is row 0, column 25, so w = -1 and u = 0, which puts it at z = -5.
  EXPECT_NEAR(mesh->vertices[25].z, -5.0f, 1e-6f);

  for (size_t t = 0; t < tris.size(); t += 3) {
    const Vector3 &a = mesh->vertices[tris[t]], &b = mesh->vertices[tris[t + 1]], &c = mesh->vertices[tris[t + 2]];
    // The upward part of the cross product depends on the winding order, so a triangle with two
    // indices swapped fails here even if its stored normals are right.
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
  }

  // The stored normals are the plain ones of this geometry.
  std::vector<Vector3> plain(mesh->vertices.size());
  engine::ComputePlainNormals(mesh->vertices.data(), mesh->vertices.size(), mesh->submeshes, plain.data());
  for (size_t i = 0; i < plain.size(); ++i)
    ASSERT_LT(engine::Magnitude(plain[i] - mesh->normals[i]), 1e-4f) << "normal " << i;
}

TEST_F(BuiltinContentTest, CatalogEntriesAreWellFormedAndBuiltinsHaveMaterials) {
  nlohmann::json catalog = Catalog();
  ASSERT_TRUE(catalog.is_object());
  // Looking up a missing key in this non-const object yields null, so a catalog without the list
  // fails here and not further down.
  ASSERT_TRUE(catalog["slime"].is_array());
  const nlohmann::json& list = catalog["slime"];
  ASSERT_GE(list.size(), 20u);

  std::set<std::string> ids;
  int builtIn = 0;
  for (size_t k = 0; k < list.size(); ++k) {
    const nlohmann::json& e = list[k];
    ASSERT_TRUE(e["metaId"].is_string());
    std::string id = e["metaId"].get<std::string>();
    SCOPED_TRACE(id);
    EXPECT_TRUE(ids.insert(id).second) << "duplicate id";
    // The id becomes part of the material path, so it is limited to lower case letters, digits and
    // underscores; a slash or a dot would change the path.
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos);
    EXPECT_TRUE(e["displayName"].is_string());
    EXPECT_TRUE(e["sound"].is_string());
    // The type is checked apart from the value, because 0.0 would also compare equal to 0.
    EXPECT_TRUE(e["slimeType"].is_number_integer());
    EXPECT_EQ(e["slimeType"], 0);
    ASSERT_TRUE(e["physics"].is_object());
    // These stop the test at once because get<double>() below throws on a value that is not a
    // number. Two of the keys, forceOffset among them, have looser rules: forceOffset may be zero
    // or negative.
    for (const char* key : {"force", "forceOffset", "springForce", "damping", "uniformScale", "sigma"})
      ASSERT_TRUE(e["physics"][key].is_number()) << key;
    const nlohmann::json& ph = e["physics"];
    EXPECT_GT(ph["force"].get<double>(), 0);
    EXPECT_GT(ph["springForce"].get<double>(), 0);
    EXPECT_GT(ph["damping"].get<double>(), 0);
    EXPECT_GT(ph["sigma"].get<double>(), 0);
    EXPECT_GT(ph["uniformScale"].get<double>(), 0.5);
    EXPECT_LT(ph["uniformScale"].get<double>(), 1.5);
    EXPECT_TRUE(e["type"] == "Free" || e["type"] == "Video") << e["type"];

    // A null resourceURL is what marks a slime as built in; there is no separate flag for it.
    bool isBuiltIn = e["resourceURL"].is_null();
    if (k < 6) {
      EXPECT_TRUE(isBuiltIn) << "the first six slimes are built in";
      EXPECT_EQ(e["type"], "Free") << "the first six slimes are free";
    }
    if (isBuiltIn) {
      ++builtIn;
      ExpectBuiltinMaterial(id);
    } else {
      ASSERT_TRUE(e["resourceURL"].is_string());
      ASSERT_TRUE(e["previewURL"].is_string());
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The port is left open.
      EXPECT_EQ(e["resourceURL"].get<std::string>().rfind("http://127.0.0.1:", 0), 0u);
      // A built-in material would make the app skip the download of the package.
      EXPECT_EQ(engine().resources().Load<engine::Material>("Materials/" + id + "/" + id), nullptr);
    }
  }
  EXPECT_GE(builtIn, 12);
}

TEST_F(BuiltinContentTest, MixtureSlimesHaveMaterials) {
  // Checked by id, so these materials are covered whatever the catalog lists.
  for (const char* id : {"mixstar", "mixdiamond", "mixsequin"}) ExpectBuiltinMaterial(id);
}

}  // namespace
