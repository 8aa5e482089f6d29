// P/Invoke declarations of zdf.dll (include/zdf.h) for C#: opening a
// printer, its status, and whole receipts.  Texts are UTF-8; amounts are
// grosze (hundredths of a zloty) as long.  Build for the architecture of the
// zdf.dll beside the program (x86 for the 32-bit SDK, x64 for the 64-bit).
using System;
using System.Runtime.InteropServices;

namespace Zorbikdf
{
    public static class ZdfNative
    {
        const string Dll = "zdf.dll";

        public const int ZDF_OK = 0;

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr zdf_result_text(int result);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr zdf_version();

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_open_serial([MarshalAs(UnmanagedType.LPUTF8Str)] string device,
                                                 uint readTimeoutMs, uint writeTimeoutMs, out IntPtr printer);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_open_tcp([MarshalAs(UnmanagedType.LPUTF8Str)] string host, uint port,
                                              uint readTimeoutMs, uint writeTimeoutMs, out IntPtr printer);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_open_ini(int portNumber, out IntPtr printer);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern void zdf_close(IntPtr printer);

        // The handle's last message (UTF-8); IntPtr.Zero for the calling thread's.
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr zdf_error_message(IntPtr printer);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_printer_error(IntPtr printer);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr zdf_describe(int printerError);

        // ---- Status ----
        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_enq(IntPtr printer, out uint status);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_dle(IntPtr printer, out uint status);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_error_number(IntPtr printer, out int number);

        [StructLayout(LayoutKind.Sequential)]
        public struct zdf_fiscal_status
        {
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 8)] public byte[] fields;
            public uint rate_count;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 7)] public long[] rates;
            public int counter;             // C long: 32 bits on Windows
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 8)] public long[] totals;
            public long cash;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 12)] public byte[] final_text;
        }

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_fiscal_status_query(IntPtr printer, ref zdf_fiscal_status status);

        // ---- Receipts ----
        [StructLayout(LayoutKind.Sequential)]
        public struct zdf_item
        {
            public IntPtr name;      // UTF-8, at most 40 characters
            public IntPtr quantity;  // UTF-8 decimal text such as "2" or "0.5"
            public byte rate;        // the tax-rate letter, 'A' to 'G'
            public long price;
            public long gross;       // quantity x price, rounded to the grosz
            public long discount;    // 0: none
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct zdf_closing
        {
            public uint number;
            public uint number3;
            public uint number5;
            public IntPtr cashier;          // UTF-8, at most 28 characters
            public long payment;
            public long total;
            public IntPtr extra_lines;      // const char* const*: 0 to 3 lines
            public UIntPtr extra_line_count;
            public long discount;
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct zdf_receipt
        {
            public IntPtr header_lines;     // const char* const*: 0 to 3 lines
            public UIntPtr header_line_count;
            public IntPtr items;            // const zdf_item*: at least one
            public UIntPtr item_count;
            public zdf_closing closing;
            public IntPtr card;             // const zdf_card_slip*, IntPtr.Zero: none
        }

        public enum zdf_outcome
        {
            ZDF_RECEIPT_PRINTED = 0,
            ZDF_RECEIPT_REFUSED = 1,
            ZDF_RECEIPT_NOT_STARTED = 2,
            ZDF_RECEIPT_UNKNOWN = 3,      // check the printer before printing again
            ZDF_RECEIPT_INTERRUPTED = 4,
        }

        [StructLayout(LayoutKind.Sequential)]
        public struct zdf_receipt_result
        {
            public zdf_outcome outcome;
            public int step;
            public UIntPtr item;
            public int printer_error;
        }

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_item_gross([MarshalAs(UnmanagedType.LPUTF8Str)] string quantity, long price,
                                                out long gross);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_receipt_check(IntPtr printer, ref zdf_receipt receipt);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_print_receipt(IntPtr printer, ref zdf_receipt receipt,
                                                   out zdf_receipt_result result);

        [DllImport(Dll, CallingConvention = CallingConvention.Cdecl)]
        public static extern int zdf_receipt_cancel(IntPtr printer);

        // A native UTF-8 text as a string.
        public static string Text(IntPtr utf8) => Marshal.PtrToStringUTF8(utf8) ?? "";
    }
}
