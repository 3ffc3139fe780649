#pragma once
// The UI pack's chart: a chart object (title and line series, made by its run-time class so
// that a program can bring a class of its own) and the chart control, a window that draws it.
// The chart object needs no display; without the toolkit the control makes no window.

#include <memory>
#include <vector>

#include "platform/ui/sparkline.h"
#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"
#include "platform/win/object.h"
#include "platform/win/win_types.h"

namespace jov::ui {

struct CBCGPChartSeries {
    CString name;
    std::vector<double> values;
};

class CBCGPChartVisualObject : public CObject {
    DECLARE_DYNCREATE(CBCGPChartVisualObject)

  public:
    CBCGPChartVisualObject() = default;

    void SetChartTitle(const CString& title) { title_ = title; }
    const CString& GetChartTitle() const { return title_; }
    // A new empty series; its index.
    int CreateSeries(const CString& name);
    int GetSeriesCount() const { return static_cast<int>(series_.size()); }
    // Null for an index the chart does not hold.
    const CBCGPChartSeries* GetSeries(int index) const;
    // False for a series the chart does not hold.
    bool AddDataPoint(int series, double value);
    // Removes every series.
    void CleanUpChartData() { series_.clear(); }

    // Each series' line inside the plot rectangle, all on one scale from the lowest to the highest
    // value of any series.
    std::vector<std::vector<POINT>> SeriesLines(const RECT& plot) const;

  private:
    CString title_;
    std::vector<CBCGPChartSeries> series_;
};

class CBCGPChartCtrl {
  public:
    CBCGPChartCtrl();
    virtual ~CBCGPChartCtrl();
    CBCGPChartCtrl(const CBCGPChartCtrl&) = delete;
    CBCGPChartCtrl& operator=(const CBCGPChartCtrl&) = delete;

    // The chart becomes an object of the given class; false (the chart stays) for a class that is
    // not a creatable chart class.
    bool CreateCustomChart(CRuntimeClass* chartClass);
    // The chart shown, of the pack's own class unless a custom one was made.
    CBCGPChartVisualObject* GetChart();

    // A top-level window that draws the chart; false off the toolkit's thread.
    bool Create(const CString& title, const RECT& rect);
    bool IsCreated() const { return face_ != nullptr; }
    // Draws the chart again after its data changed.
    void Redraw();
    void Destroy();

    // The chart's window on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        // The owner is going: the window draws nothing more.
        virtual void Detach() = 0;
        virtual void Redraw() = 0;
    };
    class ToolkitFace;

  private:
    Face* face_ = nullptr;  // owned by the toolkit once made
    std::unique_ptr<CBCGPChartVisualObject> chart_;
};

}  // namespace jov::ui
