#include "addin/exports/export_table.h"

namespace jov::exports {
namespace {

constexpr ExportRow kRows[] = {
#define JOV_EXPORT(name, id, shape, count) {#name, id, ExportShape::shape, count},
#include "addin/exports/export_table.inc"
#undef JOV_EXPORT
};

}  // namespace

std::span<const ExportRow> ExportTable() { return kRows; }

bool ShapePassesId(ExportShape shape) {
    return shape != ExportShape::OPTION_SYMBOL_CONVERT && shape != ExportShape::REVERSE_STRING &&
           shape != ExportShape::CHART_SETTINGS;
}

std::string_view ShapeName(ExportShape shape) {
    switch (shape) {
#define JOV_SHAPE_NAME(s) \
    case ExportShape::s:  \
        return #s;
        JOV_SHAPE_NAME(STANDARD)
        JOV_SHAPE_NAME(SOURCE_ONLY)
        JOV_SHAPE_NAME(NUMBER_ONLY)
        JOV_SHAPE_NAME(AAII)
        JOV_SHAPE_NAME(AAII_DESCRIPTION)
        JOV_SHAPE_NAME(LONG)
        JOV_SHAPE_NAME(RANGE_INTRADAY)
        JOV_SHAPE_NAME(POSITION_ACCOUNT)
        JOV_SHAPE_NAME(POSITION_ACCOUNT_SYMBOL)
        JOV_SHAPE_NAME(POSITION_SOURCE)
        JOV_SHAPE_NAME(POSITION_NONE)
        JOV_SHAPE_NAME(POSITION_TOTAL)
        JOV_SHAPE_NAME(WRAPPER)
        JOV_SHAPE_NAME(FINDYNAMICS_FIVE)
        JOV_SHAPE_NAME(FINDYNAMICS_SIX)
        JOV_SHAPE_NAME(INDEX_TEXT)
        JOV_SHAPE_NAME(INDEX_NUMBER)
        JOV_SHAPE_NAME(OPTION_SYMBOL_BUILD)
        JOV_SHAPE_NAME(OPTION_SYMBOL_CONVERT)
        JOV_SHAPE_NAME(REVERSE_STRING)
        JOV_SHAPE_NAME(CHART_SETTINGS)
#undef JOV_SHAPE_NAME
    }
    return {};
}

std::string ParameterLetters(const ExportRow& row) {
    const std::string numbers(static_cast<std::size_t>(row.numberCount), 'B');
    switch (row.shape) {
        case ExportShape::STANDARD:
        case ExportShape::LONG:
        case ExportShape::RANGE_INTRADAY:
            return "C" + numbers + "C";
        case ExportShape::SOURCE_ONLY:
        case ExportShape::POSITION_SOURCE:
        case ExportShape::REVERSE_STRING:
            return "C";
        case ExportShape::NUMBER_ONLY:
        case ExportShape::POSITION_TOTAL:
            return "B";
        case ExportShape::AAII:
            return "CCBB";
        case ExportShape::AAII_DESCRIPTION:
            return "CB";
        case ExportShape::POSITION_ACCOUNT:
            return "CC";
        case ExportShape::POSITION_ACCOUNT_SYMBOL:
        case ExportShape::INDEX_TEXT:
        case ExportShape::OPTION_SYMBOL_CONVERT:
            return "CCC";
        case ExportShape::POSITION_NONE:
            return "";
        case ExportShape::WRAPPER:
            return "CCCRRRRBBBBB";
        case ExportShape::FINDYNAMICS_FIVE:
            return "CCCCC";
        case ExportShape::FINDYNAMICS_SIX:
            return "CCCCCC";
        case ExportShape::INDEX_NUMBER:
            return "CCBC";
        case ExportShape::OPTION_SYMBOL_BUILD:
            return "CBBC";
        case ExportShape::CHART_SETTINGS:
            return "CCCB";
    }
    return {};
}

}  // namespace jov::exports
