#pragma once

#include "foundation/domain/kqSaveConflict.h"

#include <QString>
#include <QStringList>

class QWidget;

// The question a save asks when a field it changed was also changed and saved elsewhere (a
// record edited in its list page and in its edit window at once): which of the two values the
// field keeps. 是 keeps the value of the place that saves now, 否 the one saved elsewhere, 取消
// returns to the editing with nothing saved. Nobody is asked while the program ends: the place
// that saves now keeps its values, as it does in a batch job.
class TSaveConflictQuestion
{
public:
    TSaveConflictQuestion() = delete;

    // The names the user sees for AFieldNames of the record AConflict.Object: the caption of its
    // comment, the label of the control that edits the field in the record's edit window, the
    // caption of its column in the record's list page. Fields without a shown name are left out.
    static QStringList FieldCaptions(const TSaveConflict &AConflict);
    // The question's text; APlace names where this save was made ("编辑窗口中", "主窗口中", "这里":
    // a list whose window has gone).
    static QString QuestionText(const TSaveConflict &AConflict, const QStringList &ACaptions, const QString &APlace);
    // The hook of TSaveConflicts.
    static TSaveConflictChoice Ask(const TSaveConflict &AConflict);
};

void RegisterSaveConflictQuestionUnit();
