/*
 * Defines the picture table: each row ties a file path to a width, a height, the painter that
 * draws the picture and a note on where it is shown. The painters come from helpers such as
 * icon(), title() and menuEntry(), which take only the look and the label, while the size stands
 * beside them in the row. The button helpers below fix the colour pairs, so that rows choose a
 * look by name. Callers reach the table through assets(), which builds it on the first call and
 * hands out the same one afterwards.
 */
#include "assets.hpp"

#include "styles.hpp"

namespace drawassets {

namespace {

// Button looks: yellow on the teal screens, teal on the light ones, white for secondary actions.
Painter yellowButton(const char* label) { return button(label, kYellow, kPurple); }
// The second argument of button() is the face and the third the label colour. No size is passed,
// as that belongs to the row: the teal "Confirmar" of personal data is 260 x 60, while the yellow
// one of the change-password screen is 240 x 64.
Painter tealButton(const char* label) { return button(label, kTeal, kWhite); }
// Used by one row, the change-password button of personal data, which sits on the same screen as
// the teal confirm button and shares its height of 60. The purple face tells the two apart.
Painter purpleButton(const char* label) { return button(label, kPurple, kWhite); }
// The label is purple, as on the yellow buttons, because a white one would vanish on this face. In
// the dialogs this look is the partner of a yellow button of equal size: accept and cancel are
// both 160 x 56, and so are yes and no. Change such a pair together.
Painter whiteButton(const char* label) { return button(label, kWhite, kPurple); }

}  // namespace

// Every picture the app loads by path, relative to the resource root. Sizes are
// in content units of the 768 x 1024 layout: most pictures are shown at their
// own size, so the size here is the size on screen unless the note says the
// screen scales it.
const std::vector<Asset>& assets() {
  // A function-local static is built once, on the first call, and C++ makes that initialisation
  // thread-safe. Each row reads path, width, height, painter, note. For a sheet the size covers
  // all its frames: Checkbox.png is 100 x 50 for two frames of 50 x 50, and radio.png is 88 x 44
  // for two of 44 x 44. Where the screen scales a picture, the size is the one before scaling:
  // fondo.jpg is 960 x 1280, and 80 % of that is 768 x 1024. The dialog panel's 614 is 0.8 x 768,
  // rounded down.
  static const std::vector<Asset> table = {
      // Start-up, splash, update-required and no-connection screens.
      {"Images/logo.png", 340, 150, logo(false),
       "cooperative logo on teal screens (splash, log-in, no connection)"},
      {"Images/logo_little.png", 200, 60, logo(true), "small logo centred on the 100-high top bar"},
      {"Images/spinner.png", 128, 128, spinner(),
       "busy spinner sheet, one 128x128 frame, turned in 45 degree steps"},
      {"Images/alert.png", 150, 150, icon(Glyph::Alert),
       "warning sign of the update-required screen (places the text)"},
      {"Images/actualizar.png", 250, 250, icon(Glyph::StoreUpdate),
       "store button, scaled so its larger side is 250"},

      // Log-in road.
      {"Images/Welcome.png", 400, 70, caption("¡Bienvenido!", kWhite),
       "greeting under the logo on log-in and password screens"},
      {"Images/TextField.png", 460, 70, field(), "white frame of the document, password and e-mail fields"},
      {"Images/enviar.png", 240, 64, yellowButton("Enviar"), "send button (log-in, payment forms)"},
      {"Images/Ingresar.png", 240, 64, yellowButton("Ingresar"), "sign-in button of the password screen"},
      {"Images/Forget_Pass.png", 340, 40, link("¿Olvidaste tu contraseña?", kWhite, 22),
       "forgotten-password link"},
      {"Images/Terminos_condiciones.png", 320, 40, link("Términos y condiciones", kWhite, 22), "terms link"},
      {"Images/Checkbox.png", 100, 50, checkSheet(kTeal, kPurple),
       "remember-me switch sheet: frames off, on (50x50 each)"},
      {"Images/Checkbox2.png", 100, 50, checkSheet(kTeal, kPurple),
       "send-by-e-mail switch sheet: frames off, on (50x50 each)"},
      {"Images/confirmar.png", 240, 64, yellowButton("Confirmar"),
       "confirm button of the change-password screen"},

      // Top bars (100 high, teal) and the main menu.
      {"Images/menu.png", 60, 60, icon(Glyph::Menu), "menu button at the left of a top bar"},
      {"Images/volver.png", 60, 60, icon(Glyph::Back), "back button at the left of a top bar"},
      {"Images/on_off.png", 60, 60, icon(Glyph::Power), "log-out button at the right of a top bar"},
      {"Images/Triangulo_i.png", 28, 18, icon(Glyph::TriangleDown),
       "triangle pointing down (menu closed, section collapsed)"},
      {"Images/Triangulo_s.png", 28, 18, icon(Glyph::TriangleUp),
       "triangle pointing up (menu open, section expanded)"},
      {"Images/fondo_menu.jpg", 768, 1010, menuBackground(),
       "drop-down menu background, from under the top bar down"},
      {"Images/inicio_boton.png", 440, 84, menuEntry("Inicio"), "menu entry: home"},
      {"Images/estado_cuenta.png", 440, 84, menuEntry("Estado de cuenta"),
       "menu entry: account statement (sets the list width)"},
      {"Images/certificados.png", 440, 84, menuEntry("Certificados"), "menu entry: certificates"},
      {"Images/pago_productos.png", 440, 84, menuEntry("Pago de productos"), "menu entry: product payment"},
      {"Images/mis_encuestas.png", 440, 84, menuEntry("Mis encuestas"), "menu entry: surveys"},
      {"Images/alianza_convenios.png", 440, 84, menuEntry("Alianzas y convenios"),
       "menu entry: partner agreements"},
      {"Images/notificaciones_.png", 440, 84, menuEntry("Notificaciones"), "menu entry: notifications inbox"},
      {"Images/mis_cupos.png", 440, 84, menuEntry("Mis cupos"), "menu entry: credit quotas"},
      {"Images/mis_puntos.png", 440, 84, menuEntry("Mis puntos"), "menu entry: loyalty points"},
      {"Images/ahorros.png", 440, 84, menuEntry("Ahorros"), "menu entry: savings"},
      {"Images/aportes.png", 380, 60, subEntry("Aportes"),
       "menu sub-entry: contributions (statement and payment)"},
      {"Images/creditos.png", 380, 60, subEntry("Créditos"),
       "menu sub-entry: credits (statement and payment)"},
      {"Images/aportes_creditos.png", 380, 60, subEntry("Aportes y créditos"),
       "menu sub-entry: products certificate"},
      {"Images/paz_salvo.png", 380, 60, subEntry("Paz y salvo"), "menu sub-entry: clearance certificate"},
      {"Images/declaracion_renta.png", 380, 60, subEntry("Declaración de renta"),
       "menu sub-entry: tax statement"},
      {"Images/consultas_mp.png", 380, 60, subEntry("Consultar mis puntos"), "menu sub-entry: points hub"},
      {"Images/Inscripcion_mp.png", 380, 60, subEntry("Inscribirme"),
       "menu sub-entry: points-plan enrolment"},
      {"Images/cancelar_mp.png", 380, 60, subEntry("Cancelar inscripción"),
       "menu sub-entry: points-plan cancellation"},
      {"Images/soporte2.png", 20, 10, icon(Glyph::ScrollCapTop), "list scroll bar: top cap"},
      {"Images/soporte1.png", 20, 10, icon(Glyph::ScrollCapBottom), "list scroll bar: bottom cap"},
      {"Images/scroll_bar.png", 19, 120, icon(Glyph::ScrollThumb),
       "list scroll bar thumb, stretched to 19 x track length"},

      // Bottom bar (five buttons 90 apart).
      {"Images/sedes.png", 84, 96, dock(Glyph::Pin, "Sedes"), "bottom bar: branches"},
      {"Images/solicitud productos.png", 84, 96, dock(Glyph::Form, "Solicitar"),
       "bottom bar: product requests"},
      {"Images/chat.png", 96, 96, dock(Glyph::Chat, "Chat", kYellow),
       "bottom bar: chat (scaled to 2.2 fontsize square)"},
      {"Images/informacion_productos.png", 84, 96, dock(Glyph::Info, "Productos"),
       "bottom bar: product information"},
      {"Images/pqrsf.png", 84, 96, dock(Glyph::Megaphone, "PQRSF"), "bottom bar: complaints portal"},

      // Dialogs.
      {"Images/Notificacion.png", 614, 300, panel(), "dialog panel, width set to 0.8 x right by the screen"},
      {"Images/aceptar.png", 160, 56, yellowButton("Aceptar"), "dialog accept button"},
      {"Images/cancelar.png", 160, 56, whiteButton("Cancelar"), "dialog cancel button"},
      {"Images/si.png", 160, 56, yellowButton("Sí"), "confirmation yes button"},
      {"Images/no.png", 160, 56, whiteButton("No"), "confirmation no button"},

      // Pickers.
      {"Images/combobox.png", 420, 56, picker(), "closed picker: document type, at the centre"},
      {"Images/combobox1.png", 190, 50, picker(), "closed picker: product or payment kind, side by side"},
      {"Images/combobox3.png", 400, 56, picker(), "closed picker: tax-statement year"},
      {"Images/Combo.png", 420, 50, pickerRow(false), "picker row (document type)"},
      {"Images/Combo_Over.png", 420, 50, pickerRow(true), "pressed picker row (document type)"},
      {"Images/Combo1.png", 190, 50, pickerRow(false),
       "picker row (product, payment kind); also the figure frames"},
      {"Images/Combo_Over1.png", 190, 50, pickerRow(true), "pressed picker row (product, payment kind)"},
      {"Images/Combo3.png", 400, 50, pickerRow(false), "picker row (year)"},
      {"Images/Combo_Over3.png", 400, 50, pickerRow(true), "pressed picker row (year)"},

      // Home screen and personal data.
      {"Images/fondo.jpg", 960, 1280, homeBackground(),
       "deep teal background of home and personal data, drawn at 80 % on home (fills 768 x 1024)"},
      {"Images/bienvenido.png", 380, 56, caption("Bienvenido", kWhite), "home greeting (male)"},
      {"Images/bienvenida.png", 380, 56, caption("Bienvenida", kWhite), "home greeting (female or unknown)"},
      {"Images/mostrar_datos.png", 600, 276, memberCard(),
       "member card on the home screen, photo well on the left"},
      {"Images/codigo_asociado.png", 150, 40, icon(Glyph::Box), "teal box under the member code"},
      {"Images/actualizar_datos.png", 320, 64, tealButton("Actualizar mis datos"),
       "home button to personal data"},
      {"Images/boton_invisible.png", 16, 16, clear(),
       "fully transparent picture of the advert's touch catcher"},
      {"Images/usuario.JPG", 160, 160, icon(Glyph::User), "default member photo"},
      {"Images/actualizar_datos_text.png", 420, 70, title("Actualizar datos"),
       "title of personal data (scaled to height 50)"},
      {"Images/confirmar_a.png", 260, 60, tealButton("Confirmar"), "confirm button of personal data"},
      {"Images/cambiar_a.png", 300, 60, purpleButton("Cambiar contraseña"),
       "change-password button of personal data"},
      {"Images/text_t.png", 380, 44, hollowField(), "image text field frame (hollow, white outline)"},

      // Content screens on teal.
      {"Images/fondo_aportes.png", 768, 1024, contentBackground(),
       "decoration laid over the teal background of content screens"},
      {"Images/volver_aportes.png", 56, 56, icon(Glyph::BackDisc), "in-screen back arrow under the top bar"},
      {"Images/boton_productos1.png", 400, 70, bar("", kPurple, kWhite),
       "list button; the screen writes its label on it"},
      {"Images/aportes_tittle.png", 460, 80, title("Aportes"), "title of contributions"},
      {"Images/creditos_text.png", 460, 80, title("Créditos"), "title of credits"},
      {"Images/creditos_acodeudados.png", 460, 80, title("Créditos codeudados"),
       "title of co-signed credits (also a list separator)"},
      {"Images/saldos.png", 460, 60, bar("Saldos", kPurple, kWhite), "balance toggle of a contribution line"},
      {"Images/ultimos_movimientos.png", 460, 60, bar("Últimos movimientos", kPurple, kWhite),
       "movements toggle"},
      {"Images/aportes-sociales.png", 460, 60, bar("Aportes sociales", kWhite, kPurple),
       "header of the balance panel"},
      {"Images/btn_pagar.png", 200, 60, yellowButton("Pagar"), "pay button of a credit"},
      {"Images/pago_productos_p.png", 460, 80, title("Pago de productos"),
       "title of payment forms and options"},
      {"Images/pago_pse.png", 80, 80, icon(Glyph::Card), "payment options: portal icon"},
      {"Images/pagar_pse.png", 300, 60, yellowButton("Pagar en línea (PSE)"),
       "payment options: portal button"},
      {"Images/c_barras.png", 80, 80, icon(Glyph::Barcode), "payment options: barcode icon"},
      {"Images/codigo_barras.png", 300, 60, yellowButton("Código de barras"),
       "payment options: barcode button"},
      {"Images/pdf.png", 80, 80, icon(Glyph::Pdf), "payment options: receipt icon"},
      {"Images/recibo_pdf.png", 300, 60, yellowButton("Recibo en PDF"), "payment options: receipt button"},
      {"Images/certificados_text.png", 460, 80, title("Certificados"),
       "title of certificates (shown at 3/4)"},
      {"Images/solicitar.png", 220, 60, yellowButton("Solicitar"), "request button of the tax certificate"},
      {"Images/solicitud-de-productos.png", 460, 80, title("Solicitud de productos"),
       "title of product requests"},

      // Member services.
      {"Images/Notificaciones.png", 460, 80, title("Notificaciones"), "title of the inbox"},
      {"Images/eliminar.png", 180, 56, whiteButton("Eliminar"), "inbox delete button"},
      {"Images/CheckboxN1.png", 36, 36, checkBox(false), "inbox row not selected"},
      {"Images/CheckboxN2.png", 36, 36, checkBox(true), "inbox row selected"},
      {"Images/boton_notificacion1.png", 50, 50, clear(),
       "transparent tap area over an inbox row's check box"},
      {"Images/boton_notificacion.png", 410, 50, clear(),
       "transparent tap area over the rest of an inbox row"},
      {"Images/mensaje.png", 160, 160, icon(Glyph::Envelope), "empty inbox picture"},
      {"Images/sin_notificaciones.png", 460, 50, caption("No tienes notificaciones", kWhite, Font::Medium),
       "empty inbox text"},
      {"Images/encuestas.png", 460, 80, title("Encuestas"), "title of surveys"},
      {"Images/responde.png", 130, 40, yellowButton("Responder"), "answer button of a survey row"},
      {"Images/enviarRespuesta.png", 280, 64, yellowButton("Enviar respuesta"), "send-answers button"},
      {"Images/radioEncuestaOff.png", 32, 32, radioDot(false), "survey answer not chosen"},
      {"Images/radioEncuestaOn.png", 32, 32, radioDot(true), "survey answer chosen"},
      {"Images/convenios.png", 460, 80, title("Convenios"), "title of partner agreements"},
      {"Images/sedes_text.png", 460, 80, title("Sedes"), "title of branches"},
      {"Images/ver_mas.png", 130, 44, yellowButton("Ver más"), "agreement's see-more button"},
      {"Images/boton_sedes.png", 640, 80, bar("", kPurple, kWhite),
       "department header (drawn at 70 %), name written by the screen"},
      {"Images/imagenes_sedes.png", 24, 115, icon(Glyph::ContactColumn),
       "icon column: address, phone, two mobile lines, e-mail"},
      {"Images/buscar_text.png", 420, 56, translucentField(),
       "search background (shown 90 % wide, 130 % high)"},
      {"Images/buscar_sedes.png", 90, 30, yellowButton("Buscar"), "search button (shown at 180 %)"},

      // Quotas.
      {"Images/mis_cupos_text.png", 460, 80, title("Mis cupos"), "title of the quota wizard"},
      {"Images/ultilizar_cupo_text.png", 460, 80, title("Utilizar cupo"),
       "title of the quota request steps (shown at 3/4)"},
      {"Images/ultilizar_cupo.png", 260, 64, yellowButton("Utilizar cupo"), "use-quota button"},
      {"Images/mis_cupos_.png", 240, 50, figureBox(kWhite), "white box holding a quota figure"},
      {"Images/dinero.png", 160, 160, icon(Glyph::Money), "no-quota picture"},
      {"Images/sin_cupos.png", 460, 50, caption("No tienes cupos disponibles", kWhite, Font::Medium),
       "no-quota text"},

      // Component kit.
      {"Images/radio.png", 88, 44, radioSheet(kTeal, kPurple),
       "kit radio sheet: two 44x44 frames, off then on"},
      {"Vista/Imagenes/logo.png", 400, 120, logo(false), "kit logo, drawn at width x 0.3 width"},
      {"Vista/Imagenes/volver.png", 128, 128, icon(Glyph::Back), "kit back arrow (scaled to 1.6 fontsize)"},
      {"Vista/Imagenes/salirPuerta.png", 160, 160, icon(Glyph::KitDoor),
       "kit log-out door (scaled to 2.6 fontsize; the door fills the middle half)"},
      {"Vista/Imagenes/boton_invisible.png", 16, 16, clear(),
       "fully transparent face of the kit's hit areas"},
      {"Vista/Imagenes/fondo_transparente.png", 768, 1024, translucentBackground(),
       "kit translucent background (longer side = visible height)"},
  };
  // The reference stays valid until the program ends, and the table is const, so callers can keep
  // pointers to rows. When changing rows, keep each path exactly as the app asks for it, including
  // spaces, capitals and odd spellings, as in "solicitud productos.png" or "usuario.JPG". Names
  // that differ little can be different pictures: mis_cupos.png is a menu entry, mis_cupos_.png a
  // figure box and mis_cupos_text.png a title. Some sizes belong together: a picker row is as wide
  // as its closed picker (420, 190 or 400), and the two inbox tap areas, 50 and 410 wide, add up
  // to 460.
  return table;
}

}  // namespace drawassets
