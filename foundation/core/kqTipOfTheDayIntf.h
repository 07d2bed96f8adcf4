#pragma once

// Where the tip of the day keeps which tip comes next and whether it opens at start-up; the
// options store implements it (section "TipOfTheDay").
class ITipsOptions
{
public:
    virtual ~ITipsOptions() = default;
    virtual int GetCurrTipIndex() = 0;
    virtual void SetCurrTipIndex(int AValue) = 0;
    virtual bool GetShowTipsAtStartup() = 0;
    virtual void SetShowTipsAtStartup(bool AValue) = 0;
};
