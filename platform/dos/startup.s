# Start-up code of the tiny-model .COM programs (CS = DS = SS = ES = PSP):
# clears the BSS, sets the stack, shrinks the memory block to the program so
# that EXEC has memory for the child, runs the static constructors and calls
# the entry. Also the few routines whose register use must be exact.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    # The compiler's 32-bit addressing needs the upper halves of ESP and EBP clear.
    movl $__stack_top, %esp
    xorl %ebp, %ebp
    movw $__program_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21
    movw $__init_array_start, %si
1:  cmpw $__init_array_end, %si
    jae 2f
    pushw %si
    calll *(%si)
    popw %si
    addw $4, %si
    jmp 1b
2:  calll DosMain
    movw $0x4C00, %ax
    int $0x21

    .text
# uint16_t DosExec(const char* path, const void* parameterBlock): INT 21h 4B00h
# with the path in DS:DX and the block in ES:BX, exactly. Returns 0 or the DOS
# error code. DOS may keep only the 16-bit registers, so all 32-bit ones and
# SS:ESP are saved here and restored from CS.
    .globl DosExec
DosExec:
    pushal
    movl 36(%esp), %edx
    movl 40(%esp), %ebx
    movl %esp, %cs:execStack
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs, %si
    movw %si, %ss
    movl %cs:execStack, %esp
    sti
    movw %si, %ds
    movw %si, %es
    cld
    jc 3f
    xorw %ax, %ax
3:  movzwl %ax, %eax
    movl %eax, 28(%esp)
    popal
    retl

# Ctrl-C and Ctrl-Break with the break check off: neither ends the program.
    .globl IgnoreBreak
IgnoreBreak:
    iret

# A critical error (drive not ready, say) fails the call instead of asking.
    .globl FailCriticalError
FailCriticalError:
    movb $3, %al
    iret

    .data
execStack:
    .long 0

    .section .note.GNU-stack, "", @progbits
