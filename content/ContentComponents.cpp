/*
 * Binds four content components to their registry names; templates refer to components by these
 * strings, so renaming one means updating the templates too.
 */
#include "content/ContentComponents.h"

#include "content/AssetUtils.h"
#include "content/AsyncImageDownload.h"
#include "content/DownLoadWindow.h"
#include "content/LoadFromFile.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterContentComponents(engine::ComponentRegistry& registry) {
  registry.Register<AssetUtils>("AssetUtils");
  registry.Register<LoadFromFile>("LoadFromFile");
  registry.Register<AsyncImageDownload>("AsyncImageDownload");
  registry.Register<DownLoadWindow>("DownLoadWindow");
}
