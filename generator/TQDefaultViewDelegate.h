#pragma once

class TQDefaultView;

// Hears the fitness test's page move on.
class TQDefaultViewDelegate {
public:
    virtual ~TQDefaultViewDelegate() = default;
    virtual void defaultViewDidSelectNext(TQDefaultView& view) = 0;
};
