#pragma once

// Fixed indexes into the shared small image list (TImagesForm::ilSmallMain), so that the model's
// classes can name their pictures without knowing any window.
class TImagesStore
{
public:
    static int GetFolderImageIndex()
    {
        return 18;
    }
    static int GetSelectedFolderImageIndex()
    {
        return 19;
    }
    static int GetDeletedItemsImageIndex()
    {
        return 20;
    }
    static int GetSelectedDeletedItemsImageIndex()
    {
        return 20;
    }
    static int GetRecycleBinImageIndex()
    {
        return 20;
    }
    static int GetCalendarPageImageIndex()
    {
        return 24;
    }
    static int GetDiaryNodeImageIndex()
    {
        return 25;
    }
    static int GetTodayPageImageIndex()
    {
        return 35;
    }
    static int GetOptionsPageImageIndex()
    {
        return 43;
    }
    static int GetFindPageImageIndex()
    {
        return 44;
    }
    static int GetRootFolderImageIndex()
    {
        return 64;
    }
    static int GetSelectedRootFolderImageIndex()
    {
        return 64;
    }
    static int GetHighPriorityImageIndex()
    {
        return 65;
    }
    static int GetLowPriorityImageIndex()
    {
        return 66;
    }
    // Kind 1..11 gives 52 + kind; any other kind (0, no icon, included) gives -1.
    static int GetDiaryIconImageIndex(int AIconKind)
    {
        return AIconKind >= 1 && AIconKind <= 11 ? 52 + AIconKind : -1;
    }

    // The eleven kinds: a record's image, the all-items node's image and its selected image are equal.
    static int GetContactImageIndex()
    {
        return 21;
    }
    static int GetDiaryImageIndex()
    {
        return 25;
    }
    static int GetEventImageIndex()
    {
        return 26;
    }
    static int GetTaskImageIndex()
    {
        return 27;
    }
    static int GetNoteImageIndex()
    {
        return 36;
    }
    static int GetPasswordImageIndex()
    {
        return 37;
    }
    static int GetFavoriteURLImageIndex()
    {
        return 39;
    }
    static int GetStickyNoteImageIndex()
    {
        return 45;
    }
    static int GetSoftwareCodeImageIndex()
    {
        return 46;
    }
    static int GetEmailAccountImageIndex()
    {
        return 47;
    }
    static int GetFtpAccountImageIndex()
    {
        return 48;
    }
};

// The pictures at the indexes that the model leaves free, for the commands of the windows.
namespace ImageIndex
{
constexpr int New = 0;
constexpr int Open = 1;
constexpr int Save = 2;
constexpr int Delete = 3;
constexpr int Cut = 4;
constexpr int Copy = 5;
constexpr int Paste = 6;
constexpr int Print = 7;
constexpr int PrintPreview = 8;
constexpr int Properties = 9;
constexpr int DeleteRecord = 10;
constexpr int Undo = 11;
constexpr int HelpContents = 12;
constexpr int About = 13;
constexpr int Exit = 14;
constexpr int Import = 15;
constexpr int Export = 16;
constexpr int NewFolder = 17;
constexpr int Category = 22;
constexpr int ListView = 23;
constexpr int Previous = 28;
constexpr int Next = 29;
constexpr int Up = 30;
constexpr int FirstRecord = 31;
constexpr int PriorRecord = 32;
constexpr int NextRecord = 33;
constexpr int LastRecord = 34;
constexpr int WeekView = 38;
constexpr int MonthView = 40;
constexpr int Complete = 41;
constexpr int Reminder = 42;
constexpr int FindReplace = 49;
constexpr int PageSetup = 50;
constexpr int SaveAndNew = 51;
constexpr int SaveAndClose = 52;
constexpr int Count = 67;
} // namespace ImageIndex
