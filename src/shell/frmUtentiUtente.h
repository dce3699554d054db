#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

class DatabaseAzienda;
class QAction;
class QLineEdit;
class QTableWidget;
class QToolBar;

namespace Ui {
class frmUtentiUtente;
}

// The user editor: name, password and its confirmation, and for the supervisor the grid of the
// user's rights on every tool of the command bar. A stored password is never shown: for an
// existing user the password fields start empty and, left empty, keep the password.
class frmUtentiUtente : public DialogoBase
{
    Q_OBJECT
public:
    explicit frmUtentiUtente(DatabaseAzienda &db, QWidget *parent = nullptr);
    ~frmUtentiUtente() override;

    // Lists every band's tools with the state of the user named in the name field.
    void CaricaListaBande();
    void CaricaListaVociTools(const QString &banda, const QString &captionBanda);
    // Checks, saves and closes; false when a check or the save failed.
    bool Ok();
    bool Salva_Record();

    // For the users window before showing: a new user, or an existing one's name.
    void impostaUtente(const QString &nome);
    void abilitaDiritti(bool abilitati);
    void mostraStrumentiMassivi(bool visibili);

    QLineEdit *txtUtente() const { return m_utente; }
    QLineEdit *txtPwd() const { return m_pwd; }
    QLineEdit *txtConfermaPwd() const { return m_conferma; }
    QTableWidget *vsVoci() const { return m_voci; }
    QAction *strumento(const QString &nome) const;

    bool nuovoUtente = false;
    bool premutoOk = false;
    QString NomeUtente;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void impostaTutti(const QString &stato);
    void avviso(const QString &testo);
    bool cellaInModifica() const;

    std::unique_ptr<Ui::frmUtentiUtente> ui;
    DatabaseAzienda &m_db;
    QLineEdit *m_utente;
    QLineEdit *m_pwd;
    QLineEdit *m_conferma;
    QTableWidget *m_voci;
    QToolBar *m_barra;
    bool m_modificato = false;
    bool m_chiusuraConfermata = false;
};
