#pragma once
// A tree as a child control of a window: nodes with a label, bold or plain, expanded or not, with
// a folder or a leaf picture or none, and
// one selected node that stays drawn as selected while the tree has no focus. Whenever the
// selection changes, by the user or by the program, the owner hears of it; a handler that
// selects another node hears of that one too. The nodes live here, with a face or without, so
// that a window's tree rules run headless.

#include <functional>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

class TreeView {
  public:
    // A node's handle; 0 names no node.
    using Node = int;
    static constexpr Node kNoNode = 0;

    TreeView();
    ~TreeView();
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    // Told after every change of the selection.
    void SetSelectionChanged(std::function<void()> onChanged) { onSelectionChanged_ = std::move(onChanged); }

    // Appends a node under the parent (kNoNode: a root); its handle.
    Node InsertItem(const CString& text, Node parent = kNoNode, bool bold = false);
    CString GetItemText(Node node) const;
    bool IsBold(Node node) const;
    void SetItemBold(Node node, bool bold);
    // A node's picture in the tree's image list: kFolderImage or kLeafImage, or none (-1).
    static constexpr int kFolderImage = 0;
    static constexpr int kLeafImage = 1;
    int GetItemImage(Node node) const;
    void SetItemImage(Node node, int image);
    bool IsExpanded(Node node) const;
    void Expand(Node node);

    Node GetParentItem(Node node) const;
    // The first child (of kNoNode: the first root), or kNoNode.
    Node GetChildItem(Node node) const;
    Node GetNextSiblingItem(Node node) const;
    Node GetPrevSiblingItem(Node node) const;
    // The children in order (of kNoNode: the roots).
    const std::vector<Node>& GetChildren(Node parent) const;
    int GetCount() const { return static_cast<int>(nodes_.size()); }

    Node GetSelectedItem() const { return selected_; }
    // Selects the node (kNoNode: none) and tells the owner when the selection changed; false for
    // a handle without a node.
    bool SelectItem(Node node);

    // The right edge of the node's label in the tree's client pixels: the face's measure, or
    // headless an indent of kIndent per level and kCharWidth per character.
    int GetLabelRight(Node node) const;
    static constexpr int kIndent = 19;
    static constexpr int kCharWidth = 7;
    // The right edge of the widest label, those inside closed groups counted as if they showed:
    // how wide the tree must be for every label to show whole.
    int GetWidestLabelRight() const;
    // The node's label on the screen; false without a face or for a node not shown.
    bool GetItemScreenRect(Node node, RECT& rect) const;
    // The width the tree shows its labels in (its scroll bar not counted); 0 without a face.
    int GetClientWidth() const;

    // Makes the face in the host; false without a host, off the toolkit's thread or when it
    // exists. The nodes made so far show at once, and so does every later change.
    bool Create(HostWindow host);
    void Destroy();
    bool IsCreated() const { return face_ != nullptr; }
    void SetFocus();
    bool HasFocus() const;

    // The face reports the user's choice.
    void OnUserSelected(Node node);

    class Face {
      public:
        virtual void Release() = 0;
        virtual void AddNode(Node node, Node parent, const CString& text, bool bold) = 0;
        virtual void ExpandNode(Node node) = 0;
        virtual void SetNodeBold(Node node, bool bold) = 0;
        virtual void SetNodeImage(Node node, int image) = 0;
        virtual void SelectNode(Node node) = 0;
        virtual bool GetNodeRect(Node node, RECT& rect, bool screen) const = 0;
        // The right edge of the node's label, shown or inside a closed group.
        virtual int GetNodeLabelRight(Node node) const = 0;
        virtual int GetClientWidth() const = 0;
        virtual void Focus() = 0;
        virtual bool HasFocus() const = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    struct Entry {
        CString text;
        Node parent = kNoNode;
        bool bold = false;
        bool expanded = false;
        std::vector<Node> children;
        int image = -1;
    };
    const Entry* Find(Node node) const;
    int DepthOf(Node node) const;
    // Headless: an indent of kIndent per level and kCharWidth per character.
    int EstimatedLabelRight(Node node) const;
    const std::vector<Node>& SiblingsOf(Node node) const;

    std::vector<Entry> nodes_;  // node n is nodes_[n - 1]
    std::vector<Node> roots_;
    Node selected_ = kNoNode;
    std::function<void()> onSelectionChanged_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
