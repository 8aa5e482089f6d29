/* uint32_t zdf_call_measure(void* fn, const uint32_t* args, int count, uint32_t* removed)
 * Pushes count 32-bit arguments (last first), calls fn, and reports in
 * *removed how many bytes of them the callee took off the stack. */
        .text
        .globl  _zdf_call_measure
_zdf_call_measure:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    8(%ebp), %eax
        movl    12(%ebp), %esi
        movl    16(%ebp), %ecx
1:      testl   %ecx, %ecx
        jz      2f
        pushl   -4(%esi,%ecx,4)
        decl    %ecx
        jmp     1b
2:      movl    %esp, %edi
        call    *%eax
        movl    %esp, %ecx
        subl    %edi, %ecx
        movl    20(%ebp), %edx
        movl    %ecx, (%edx)
        leal    -12(%ebp), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
