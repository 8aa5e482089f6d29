// The work a manager does on a printer besides receipts, each queued on the
// printer's worker like a receipt.  Its body is checked whole before the job
// is queued, so that a mistake sends nothing.
#include <functional>
#include <map>

#include "api.h"
#include "body_fields.h"
#include "errors.h"
#include "service.h"

namespace zdfd {
namespace {

using Call = std::function<int(zdf_printer*)>;

// Reads the body into a call on the printer; false when the body is wrong.
using Reader = std::function<bool(BodyFields&, Call*)>;

// One table serves both IsWork and PostWork, so a name added here is accepted and handled at once.
// It is built on the first call and never changes afterwards. Each reader checks its fields, then
// stores a call that holds its values by copy, because the job runs with no access to the
// BodyFields or the reader's locals.
const std::map<std::string, Reader>& Readers() {
  static const std::map<std::string, Reader> readers = {
      {"daily",
       [](BodyFields& f, Call* call) {
         zdf_date date{};
         // Presence is remembered apart from the value: without a date the struct stays zeroed,
         // and dated then picks the plain daily report instead of the one for a given day.
         bool dated = f.Has("date");
         if (!f.Date("date", false, &date)) return false;
         *call = [dated, date](zdf_printer* p) { return dated ? zdf_report_daily_for(p, &date) : zdf_report_daily(p); };
         return true;
       }},
      {"periodic",
       [](BodyFields& f, Call* call) {
         zdf_date from{}, to{};
         bool full = false;
         // The checks run left to right and stop at the first mistake, so an empty body is
         // answered with "from is required". A missing full leaves the false set above.
         if (!f.Date("from", true, &from) || !f.Date("to", true, &to) || !f.Bool("full", false, &full)) return false;
         *call = [from, to, full](zdf_printer* p) { return zdf_report_periodic(p, &from, &to, full ? 1 : 0); };
         return true;
       }},
      {"cash-in",
       [](BodyFields& f, Call* call) {
         zdf_amount amount = 0;
         unsigned number = 0;
         // The number is optional and stays 0 when absent; the amount arrives in grosze. A body of
         // {"amount": "50.00"} therefore ends as zdf_cash_in(p, 0, 5000).
         if (!f.Amount("amount", true, &amount) || !f.Unsigned("number", false, 0, 255, &number)) return false;
         *call = [number, amount](zdf_printer* p) { return zdf_cash_in(p, number, amount); };
         return true;
       }},
      {"cash-out",
       [](BodyFields& f, Call* call) {
         zdf_amount amount = 0;
         unsigned number = 0;
         if (!f.Amount("amount", true, &amount) || !f.Unsigned("number", false, 0, 255, &number)) return false;
         *call = [number, amount](zdf_printer* p) { return zdf_cash_out(p, number, amount); };
         return true;
       }},
      {"cancel",
       [](BodyFields&, Call* call) {
         *call = [](zdf_printer* p) { return zdf_receipt_cancel(p); };
         // No field is read here, so the NoOthers check in PostWork refuses a body that has any;
         // an empty body or {} passes.
         return true;
       }},
      {"clock",
       [](BodyFields& f, Call* call) {
         zdf_datetime when{};
         if (!f.DateTime("time", true, &when)) return false;
         *call = [when](zdf_printer* p) { return zdf_set_clock(p, &when); };
         return true;
       }},
      {"display",
       [](BodyFields& f, Call* call) {
         std::string text;
         zdf_amount amount = 0;
         bool clear = false;
         int given = f.Has("text") + f.Has("amount") + f.Has("clear");
         if (!f.Text("text", false, &text) || !f.Amount("amount", false, &amount) || !f.Bool("clear", false, &clear))
           return false;
         if (given != 1) {
           f.Text(given == 0 ? "text" : "amount", true, &text);
           return false;
         }
         // The choice goes by which field is present, not by its value, so an empty text or an
         // amount of "0.00" is still sent to the display.
         if (f.Has("text")) {
           *call = [text](zdf_printer* p) { return zdf_display_text(p, 2, text.c_str()); };
         } else if (f.Has("amount")) {
           *call = [amount](zdf_printer* p) { return zdf_display_amount(p, amount); };
         } else {
           *call = [](zdf_printer* p) { return zdf_display_clear(p); };
         }
         return true;
       }},
  };
  return readers;
}

}  // namespace

bool IsWork(const std::string& name) { return Readers().count(name) != 0; }

// The name must have passed IsWork before this is called, because at() throws for one that is not
// in the table.
Reply PostWork(Service& service, const Request& request, PrinterWorker& worker, const std::string& name) {
  Reply reply;
  if (!WaitOf(request, &reply.waitMs, &reply)) return reply;
  BodyFields fields(request.body);
  Call call;
  // The order matters: the reader notes the fields it asks for, and only then can NoOthers tell
  // which ones are left over. All of this happens before the job exists.
  if (!fields.Ok() || !Readers().at(name)(fields, &call) || !fields.NoOthers()) return Immediate(fields.Error());
  reply.job = std::make_shared<Job>(name, "", [call](PrinterAccess& access) -> Answer {
    Answer error;
    zdf_printer* printer = access.Handle(&error);
    if (printer == nullptr) return error;
    int result = call(printer);
    // The message is copied into a string before anything else is asked of the printer, and the
    // same text goes to both the report and the error answer.
    std::string message = zdf_error_message(printer);
    access.Report(result, message);
    if (result != ZDF_OK) return LibraryError(result, message, zdf_printer_error(printer));
    return {200, {{"state", "done"}}};
  });
  // Queue is given the reply to write to, so the same reply goes back whether or not the job was
  // taken.
  service.Queue(worker, reply.job, &reply);
  return reply;
}

}  // namespace zdfd
