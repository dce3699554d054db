#pragma once

#include "shell/ManutenzioneArchivi.h"

#include "controls/ui/DialogoBase.h"

#include <functional>
#include <memory>

class QAction;
class QToolBar;

namespace Ui {
class frmManutenzioneArchivi;
}

// "Manutenzione Archivi": compaction, the schema upgrade on request (also widening amounts for
// more unit-price decimals) and the choice of archives to compact up to a date. Reserved to
// the Supervisore.
class frmManutenzioneArchivi : public DialogoBase
{
    Q_OBJECT
public:
    frmManutenzioneArchivi(DatabaseAzienda &db,
                           const ParametriConnessione &p,
                           const QString &percorsoDatabase,
                           const QString &utente,
                           QWidget *parent = nullptr);
    ~frmManutenzioneArchivi() override;

    void Elabora();
    void ConversionePrezziUnitari();
    QAction *strumento(const QString &nome) const;
    // Asks the administrator password; the program's input box unless a test gives its own.
    std::function<QString()> chiediPassword;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraScheda(int indice);
    bool autorizzato();

    std::unique_ptr<Ui::frmManutenzioneArchivi> ui;
    ManutenzioneArchivi m_manutenzione;
    QString m_utente;
    QToolBar *m_barra;
};
