#pragma once
// Checks the #include lines of a source tree against a table of layers: each layer is a set of
// folders or files of the tree and names the layers it depends on; a file may include its own
// layer's headers and those of every layer it reaches through the table.

#include <filesystem>
#include <string>
#include <vector>

// Headers outside the tree: the Qt headers (<QString>, <QtCore/QDate>) and, among them, those of
// Qt Widgets. Other headers in angle brackets (the standard library, system libraries) are free.
inline const std::string kQtLayer = "Qt";
inline const std::string kQtWidgetsLayer = "Qt Widgets";

struct Layer {
  std::string Name;
  // Folders and files relative to the tree's root; a file belongs to the layer with the longest
  // path that holds it.
  std::vector<std::string> Paths;
  std::vector<std::string> DependsOn;
};

struct IncludeRules {
  std::vector<Layer> Layers;
  // The folder of the Qt Widgets headers (<QWidget> is there).
  std::filesystem::path QtWidgetsHeaders;
};

// One text per fault, naming the file and the edge: a file of a layer including a header of a
// layer it does not reach, a quoted include found neither beside the file nor under `src/`, a
// source file of no layer, a table naming an unknown layer. `folders` are the folders of `root`
// whose .h and .cpp files are read.
std::vector<std::string> IncludeFaults(const std::filesystem::path& root, const std::vector<std::string>& folders,
                                       const IncludeRules& rules);
