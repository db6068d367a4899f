#pragma once
// The setup programs' font choice.
namespace SetupFonts
{
// "微软雅黑" (or "Microsoft YaHei") is installed as a usable face: the layouts'
// faces are then taken as they are named.
bool HasYaHei();
}  // namespace SetupFonts
