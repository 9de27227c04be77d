// Keeps a layer library non-empty while its folder has no sources yet.
namespace kr_layer_anchor {}
