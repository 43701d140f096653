#pragma once
// Where AssetManager reads assets from.
enum class AssetLoadType { Resources = 0, AssetBundle = 1 };
