#pragma once

class TQPersonalDataView;

// Hears the fitness test's page move on.
class TQPersonalDataViewDelegate {
public:
    virtual ~TQPersonalDataViewDelegate() = default;
    virtual void selectUnitViewDidSelectNext(TQPersonalDataView& view) = 0;
};
