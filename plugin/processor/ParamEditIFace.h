#pragma once
/// Where the processor reports edits of its published parameters: whoever
/// keeps the current parameter set (the preset manager of an open editor)
/// implements it, to mark its preset modified and keep its undo. The processor
/// holds one pointer to it, not owned, null while no editor is open. Message
/// thread.

class ParamEditIFace {
public:
    virtual ~ParamEditIFace() = default;

    /// An edit gesture begins: what follows up to `endEdit` is one edit.
    virtual void beginEdit() = 0;
    /// Published parameter `index` has the plain value `plain` (in its own
    /// unit). A silent change is taken in without announcing it.
    virtual void setParam(int index, float plain, bool silent) = 0;
    virtual void endEdit() = 0;
    /// True between `beginEdit` and `endEdit`.
    virtual bool isEditing() = 0;
};
