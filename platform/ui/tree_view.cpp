#include "platform/ui/tree_view.h"

#include <algorithm>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

namespace {
const std::vector<TreeView::Node> kNoNodes;
}  // namespace

TreeView::TreeView() = default;
TreeView::~TreeView() { Destroy(); }

const TreeView::Entry* TreeView::Find(Node node) const {
    if (node < 1 || node > static_cast<Node>(nodes_.size())) return nullptr;
    return &nodes_[static_cast<size_t>(node - 1)];
}

TreeView::Node TreeView::InsertItem(const CString& text, Node parent, bool bold) {
    if (parent != kNoNode && !Find(parent)) return kNoNode;
    nodes_.push_back(Entry{text, parent, bold, false, {}});
    const Node node = static_cast<Node>(nodes_.size());
    if (parent == kNoNode)
        roots_.push_back(node);
    else
        nodes_[static_cast<size_t>(parent - 1)].children.push_back(node);
    if (face_) face_->AddNode(node, parent, text, bold);
    return node;
}

CString TreeView::GetItemText(Node node) const {
    const Entry* entry = Find(node);
    return entry ? entry->text : CString();
}

bool TreeView::IsBold(Node node) const {
    const Entry* entry = Find(node);
    return entry && entry->bold;
}

void TreeView::SetItemBold(Node node, bool bold) {
    if (!Find(node)) return;
    nodes_[static_cast<size_t>(node - 1)].bold = bold;
    if (face_) face_->SetNodeBold(node, bold);
}

int TreeView::GetItemImage(Node node) const {
    const Entry* entry = Find(node);
    return entry ? entry->image : -1;
}

void TreeView::SetItemImage(Node node, int image) {
    if (!Find(node)) return;
    nodes_[static_cast<size_t>(node - 1)].image = image;
    if (face_) face_->SetNodeImage(node, image);
}

bool TreeView::IsExpanded(Node node) const {
    const Entry* entry = Find(node);
    return entry && entry->expanded;
}

void TreeView::Expand(Node node) {
    if (!Find(node)) return;
    nodes_[static_cast<size_t>(node - 1)].expanded = true;
    if (face_) face_->ExpandNode(node);
}

TreeView::Node TreeView::GetParentItem(Node node) const {
    const Entry* entry = Find(node);
    return entry ? entry->parent : kNoNode;
}

const std::vector<TreeView::Node>& TreeView::GetChildren(Node parent) const {
    if (parent == kNoNode) return roots_;
    const Entry* entry = Find(parent);
    return entry ? entry->children : kNoNodes;
}

TreeView::Node TreeView::GetChildItem(Node node) const {
    const std::vector<Node>& children = GetChildren(node);
    return children.empty() ? kNoNode : children.front();
}

const std::vector<TreeView::Node>& TreeView::SiblingsOf(Node node) const {
    const Entry* entry = Find(node);
    return entry ? GetChildren(entry->parent) : kNoNodes;
}

TreeView::Node TreeView::GetNextSiblingItem(Node node) const {
    const std::vector<Node>& siblings = SiblingsOf(node);
    const auto at = std::find(siblings.begin(), siblings.end(), node);
    return at == siblings.end() || at + 1 == siblings.end() ? kNoNode : *(at + 1);
}

TreeView::Node TreeView::GetPrevSiblingItem(Node node) const {
    const std::vector<Node>& siblings = SiblingsOf(node);
    const auto at = std::find(siblings.begin(), siblings.end(), node);
    return at == siblings.end() || at == siblings.begin() ? kNoNode : *(at - 1);
}

bool TreeView::SelectItem(Node node) {
    if (node != kNoNode && !Find(node)) return false;
    if (node == selected_) return true;
    selected_ = node;
    if (face_) face_->SelectNode(node);
    if (onSelectionChanged_) onSelectionChanged_();
    return true;
}

void TreeView::OnUserSelected(Node node) {
    if (node == selected_ || (node != kNoNode && !Find(node))) return;
    selected_ = node;
    if (onSelectionChanged_) onSelectionChanged_();
}

int TreeView::DepthOf(Node node) const {
    int depth = 0;
    for (const Entry* entry = Find(node); entry && entry->parent != kNoNode; entry = Find(entry->parent))
        ++depth;
    return depth;
}

int TreeView::GetLabelRight(Node node) const {
    const Entry* entry = Find(node);
    if (!entry) return 0;
    RECT rect{};
    if (face_ && face_->GetNodeRect(node, rect, false)) return rect.right;
    return EstimatedLabelRight(node);
}

int TreeView::EstimatedLabelRight(Node node) const {
    const Entry* entry = Find(node);
    return entry ? kIndent * (DepthOf(node) + 1) + kCharWidth * entry->text.GetLength() : 0;
}

int TreeView::GetWidestLabelRight() const {
    int widest = 0;
    for (Node node = 1; node <= GetCount(); ++node)
        widest = std::max(widest, face_ ? face_->GetNodeLabelRight(node) : EstimatedLabelRight(node));
    return widest;
}

int TreeView::GetClientWidth() const { return face_ ? face_->GetClientWidth() : 0; }

bool TreeView::GetItemScreenRect(Node node, RECT& rect) const {
    return face_ && Find(node) && face_->GetNodeRect(node, rect, true);
}

bool TreeView::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeTreeView(*this, host);
    return face_ != nullptr;
}

void TreeView::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

void TreeView::SetFocus() {
    if (face_) face_->Focus();
}

bool TreeView::HasFocus() const { return face_ && face_->HasFocus(); }

}  // namespace jov::ui
