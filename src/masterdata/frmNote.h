#pragma once

#include "masterdata/NoteControparte.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmNote;
}
class QAction;

// What the notes window pastes into: the body of the document it belongs to.
class CorpoDocumento
{
public:
    virtual ~CorpoDocumento() = default;
    virtual void InserisciTestoACorpo(const QString &testo) = 0;
};

// "Note controparte": the notes of a document's customer or supplier, shown beside the document
// at the right of the screen; they can be saved back or pasted into the document's body.
class frmNote final : public QWidget
{
    Q_OBJECT

public:
    explicit frmNote(QWidget *parent = nullptr);
    ~frmNote() override;

    QString NomeArchivio;
    QString controparte;
    CorpoDocumento *objFormPadre = nullptr;

    // Loads the notes: shown when they are not blank, else emptied and hidden.
    void CaricaNote();
    // Writes the text as typed; a failed write keeps it in the window.
    bool SalvaNote();
    void Incolla();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::frmNote> ui;
    NoteControparte m_note;
    bool m_posizionata = false;
};
